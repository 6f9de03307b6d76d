/*
 * Builds the Demand window's controls at fixed design positions and wires each field and button to
 * the rules in DemandData. A field being left runs its range check. Close and Paste convert all
 * texts into DemandValues and show the first refusal, moving the focus to the refused field. The
 * unit system is read again from a label caption at every check, so changing a caption switches
 * the limits. The window registers itself as the plot's demand source for its lifetime. While a
 * calculator opened from here is in use, this window is hidden and some calculator buttons are
 * disabled until calculatorClosed.
 */
#include "supplydemand/DemandWindow.h"
#include "supplydemand/CalculatedDemand.h"

#include "core/FieldRule.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/UnitCaptions.h"
#include "supplydemand/MDemandWindow.h"

namespace floquist {

namespace {

// Background of the ceiling demand fields: light red.
const QColor kCeilingFieldColour(255, 192, 192);

// Design layout, twips: the label column, the ceiling and in-rack columns, the rows, and the
// column of command buttons on the right.
constexpr double kLabelLeft = 180;
// All positions and sizes are in twips and are passed to the ToolWindow helpers, which place the
// controls within the design size set by setDesignSize.
constexpr double kLabelWidth = 2250;
constexpr double kCeilingLeft = 2520;
constexpr double kIrasLeft = 3840;
constexpr double kFieldWidth = 1200;
constexpr double kButtonLeft = 5280;
constexpr double kButtonWidth = 1200;
constexpr double kWindowWidth = 6660;
constexpr double kWindowHeight = 3960;

// One demand row. The ceiling and in-rack fields share its top, and the label sits 30 twips lower.
struct FieldRow {
    const char* label;
    const char* caption;
    const char* ceiling;
    const char* iras;  // nullptr: no in-rack field in this row
    double top;
};

// The demand rows: caption, ceiling field and in-rack field.
constexpr FieldRow kDemandRows[] = {
    {"Label3", "Flow (gpm)", "Flow", "Gpm", 1440},
    {"Label4", "Pressure (psi)", "Pres", "Psi", 1830},
    {"Label5", "Elevation (ft.)", "Elev", "Elev2", 2220},
};

struct ButtonPlace {
    const char* name;
    const char* caption;
    double top;
};

// The button named "Plot" carries the caption "C&lose" and is connected to closeCommand.
constexpr ButtonPlace kButtons[] = {
    {"Tree", "&Tree", 180},        {"Grid", "&Grid", 630},    {"cmdHead", "&Head", 1080},
    {"Network", "&Network", 1530}, {"Paste", "&Paste", 2220}, {"Clear", "Clea&r", 2670},
    {"Plot", "C&lose", 3120},
};

}  // namespace

// createControls must run before connectCommands, because connectCommands finds every control by
// its object name.
Demand::Demand(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Demand, QStringLiteral("Demand"), owner) {
    createControls();
    connectCommands();
    // The plot pulls the current field texts through this callback whenever it needs them.
    program.plotSources.demand = [this] { return plotInput(); };
}

// The callback captures this, so it is cleared here so that no later plot calls into the destroyed
// window.
Demand::~Demand() {
    program().plotSources.demand = nullptr;
}

void Demand::createControls() {
    setDesignSize(kWindowWidth, kWindowHeight);

    // Every number field starts with the text "0" and centred text.
    const auto numberField = [this](const char* name, double left, double top) {
        EntryField* f =
            addField(QString::fromUtf8(name), QStringLiteral("0"), left, top, kFieldWidth);
        f->setAlignment(Qt::AlignHCenter);
        return f;
    };

    addLabel(QStringLiteral("Denlabel"), QStringLiteral("Density (gpm/sq. ft.)"), kLabelLeft, 210,
             kLabelWidth);
    numberField("Den", kCeilingLeft, 180);
    addLabel(QStringLiteral("Arealabel"), QStringLiteral("Area (sq. ft.)"), kLabelLeft, 570,
             kLabelWidth);
    numberField("Area", kCeilingLeft, 540);

    QLabel* ceiling = addLabel(QStringLiteral("Label1"), QStringLiteral(" Ceiling"), kCeilingLeft,
                               1110, kFieldWidth);
    ceiling->setAlignment(Qt::AlignHCenter);
    QLabel* iras = addLabel(QStringLiteral("IRASlabel"), QStringLiteral("  IRAS"), kIrasLeft, 1110,
                            kFieldWidth);
    iras->setAlignment(Qt::AlignHCenter);
    // The IRAS label starts hidden, together with the in-rack fields. balanceCommand shows the
    // whole kIrasColumn when Bal is checked.
    iras->hide();

    // Each row's ceiling field gets the light red background. The in-rack field is created hidden,
    // so the window opens showing only the ceiling demand.
    for (const FieldRow& row : kDemandRows) {
        addLabel(QString::fromUtf8(row.label), QString::fromUtf8(row.caption), kLabelLeft,
                 row.top + 30, kLabelWidth);
        EntryField* f = numberField(row.ceiling, kCeilingLeft, row.top);
        QPalette palette = f->palette();
        palette.setColor(QPalette::Base, kCeilingFieldColour);
        f->setPalette(palette);
        numberField(row.iras, kIrasLeft, row.top)->hide();
    }

    addCheck(QStringLiteral("Bal"), QStringLiteral("&Balance IRAS"), kLabelLeft, 2760, 2400);
    addCheck(QStringLiteral("NA"), QStringLiteral("Graph &85% of Demand"), kLabelLeft, 3090, 3000);
    // Avg stays hidden until a tree or grid calculator hands its demand to receive.
    addCheck(QStringLiteral("Avg"), QStringLiteral("&Average Density"), kLabelLeft, 3420, 2400)
        ->hide();

    for (const ButtonPlace& b : kButtons) {
        addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption), kButtonLeft, b.top,
                  kButtonWidth);
    }
}

void Demand::connectCommands() {
    // The lambda keeps a reference to a rule in the static table, which lives for the whole
    // program. All eight rule names are fields made in createControls, so the field lookup finds
    // each one.
    for (const data::DemandFieldRule& rule : data::demandFieldRules()) {
        EntryField* f = field(rule.name);
        connect(f, &EntryField::left, this, [this, f, &rule] { checkField(f, rule); });
    }
    connect(qobject_cast<QCheckBox*>(control(QStringLiteral("Bal"))), &QCheckBox::clicked, this,
            &Demand::balanceCommand);
    connect(qobject_cast<QCheckBox*>(control(QStringLiteral("Avg"))), &QCheckBox::clicked, this,
            &Demand::averageDensityCommand);
    const auto button = [this](const char* name) {
        return qobject_cast<QPushButton*>(control(QString::fromUtf8(name)));
    };
    connect(button("Plot"), &QPushButton::clicked, this, &Demand::closeCommand);
    connect(button("Clear"), &QPushButton::clicked, this, &Demand::clearCommand);
    connect(button("Paste"), &QPushButton::clicked, this, &Demand::pasteCommand);
    // Each button's lambda refers to an entry of the inline constexpr kCalculatorOpenings, which
    // outlives the window.
    for (const data::CalculatorOpening& opening : data::kCalculatorOpenings) {
        connect(qobject_cast<QPushButton*>(control(qs(opening.button))), &QPushButton::clicked,
                this, [this, &opening] { openCalculator(opening); });
    }
}

UnitSystem Demand::units() const {
    // This is read at each call, so clearCommand's caption change takes effect at the next check.
    return data::demandUnits(captionOf(QStringLiteral("Denlabel")).toStdString());
}

EntryField* Demand::field(std::string_view name) const {
    return findChild<EntryField*>(qs(name));
}

// A missing box counts as unchecked.
bool Demand::isChecked(const char* name) const {
    const auto* box = findChild<QCheckBox*>(QString::fromUtf8(name));
    return box && box->isChecked();
}

// An accepted text is rewritten only when plainFieldText differs from it, for example when
// grouping commas are dropped. A text that is not a number is reset silently. An out-of-range
// value first shows the limit's message. In both refused cases the field then takes the focus with
// its text selected.
void Demand::checkField(EntryField* f, const data::DemandFieldRule& rule) {
    const data::FieldLimit& limit = rule.limit(units());
    const std::string text = f->text().toStdString();
    const data::FieldVerdict verdict = data::checkRangeField(limit, text);
    if (verdict == data::FieldVerdict::Accepted) {
        if (const std::string plain = plainFieldText(text); plain != text) {
            f->setText(QString::fromStdString(plain));
        }
        return;
    }
    if (verdict == data::FieldVerdict::OutOfRange) {
        showError(qs(limit.message), qs(data::kDemandErrorTitle));
    }
    f->reset();
    f->setFocus();
    f->selectAll();
}

// If the refused name matches no field, only the message is shown.
void Demand::refuse(const data::DemandRefusal& refusal) {
    showError(qs(refusal.message), qs(data::kDemandErrorTitle));
    if (EntryField* f = field(refusal.field)) {
        f->setFocus();
        f->selectAll();
    }
}

// Every name read here is a field made in createControls, so field() is dereferenced without a
// check.
data::DemandTexts Demand::texts() const {
    const auto text = [this](const char* name) { return field(name)->text().toStdString(); };
    return {.Den = text("Den"),
            .Area = text("Area"),
            .Flow = text("Flow"),
            .Pres = text("Pres"),
            .Elev = text("Elev"),
            .Gpm = text("Gpm"),
            .Psi = text("Psi"),
            .Elev2 = text("Elev2"),
            .Bal = isChecked("Bal"),
            .Avg = isChecked("Avg"),
            .NA = isChecked("NA")};
}

// The conversion targets units(), the Denlabel system. The call goes through the design overload,
// which shows Avg, so Avg must be hidden after it and not before.
void Demand::receive(const data::DemandPoint& point) {
    const data::ReceivedDemandTexts texts = data::receivedDemandTexts(point, units());
    receive(data::DesignDemandTexts{
        .Den = "0", .Area = "0", .Flow = texts.Flow, .Pres = texts.Pres, .Elev = texts.Elev});
    // A network's demand has no average-density result to choose.
    control(QStringLiteral("Avg"))->hide();
}

// Avg is reset to unchecked, so a later averageDensityCommand starts from the minimum-density
// demand.
void Demand::receive(const data::DesignDemandTexts& design) {
    showAndFocus();
    auto* average = findChild<QCheckBox*>(QStringLiteral("Avg"));
    average->setChecked(false);
    average->show();
    field("Den")->setText(qs(design.Den));
    field("Area")->setText(qs(design.Area));
    field("Flow")->setText(qs(design.Flow));
    field("Pres")->setText(qs(design.Pres));
    field("Elev")->setText(qs(design.Elev));
}

// The Bal box decides the target column before the window is shown.
void Demand::receiveWorksheet(const QString& flow, const QString& pressure,
                              const QString& elevation) {
    const bool iras = isChecked("Bal");
    field(iras ? "Gpm" : "Flow")->setText(flow);
    field(iras ? "Psi" : "Pres")->setText(pressure);
    field(iras ? "Elev2" : "Elev")->setText(elevation);
    showAndFocus();
}

// All four calculator buttons are enabled again, including any that openCalculator never disabled.
void Demand::calculatorClosed() {
    for (const data::CalculatorOpening& opening : data::kCalculatorOpenings) {
        control(qs(opening.button))->setEnabled(true);
    }
    showAndFocus();
}

graph::DemandPlotInput Demand::plotInput() const {
    return data::demandPlotInput(texts());
}

// Refusal leaves the window open. On success the main window is enabled and activated.
void Demand::closeCommand() {
    if (const auto refusal = data::checkDemandClose(data::demandValues(texts()), units())) {
        refuse(*refusal);
        return;
    }
    hide();
    program().mainWindow().setEnabled(true);
    program().mainWindow().activateWindow();
}

// The checks use the parsed values, but the multi-demand window receives the raw texts. With no
// MDemand window the command does nothing. An empty result from pasteDemand is reported as the
// form being full; a successful paste gives only a beep.
void Demand::pasteCommand() {
    if (const auto refusal = data::checkDemandPaste(data::demandValues(texts()), units())) {
        refuse(*refusal);
        return;
    }
    auto* multi = program().windowAs<MDemand>(WindowId::MultiDemand);
    if (!multi) {
        return;
    }
    QWidget* button = control(QStringLiteral("Paste"));
    button->setCursor(Qt::WaitCursor);
    const bool pasted =
        multi->pasteDemand(field("Flow")->text(), field("Pres")->text(), field("Elev")->text())
            .has_value();
    button->unsetCursor();
    if (pasted) {
        program().platform().beep();
    } else {
        showError(QStringLiteral("Multiple Demand Form is currently full"),
                  qs(data::kDemandErrorTitle));
    }
}

// The visibility is taken from the box state, not from the click, so the programmatic
// setBalanceIras path gives the same result.
void Demand::balanceCommand() {
    const bool show = isChecked("Bal");
    for (std::string_view name : data::kIrasColumn) {
        control(qs(name))->setVisible(show);
    }
}

// setChecked does not emit QCheckBox::clicked, so the command is called explicitly to update the
// column.
void Demand::setBalanceIras(bool checked) {
    findChild<QCheckBox*>(QStringLiteral("Bal"))->setChecked(checked);
    balanceCommand();
}

void Demand::setAverageDensity(bool checked) {
    findChild<QCheckBox*>(QStringLiteral("Avg"))->setChecked(checked);
    averageDensityCommand();
}

// A calculator that is missing counts as flow 0. For example, grid "0" and tree "250" picks the
// tree; both 0 leaves the fields unchanged. The calculator is chosen by its minimum-density flow,
// but the texts copied follow the Avg box.
void Demand::averageDensityCommand() {
    const auto* grid = program().receiverOf<CalculatedDemandSource>(WindowId::Grid);
    const auto* tree = program().receiverOf<CalculatedDemandSource>(WindowId::Tree);
    const auto designFlow = [](const CalculatedDemandSource* calculator) {
        return calculator ? data::fieldValue(calculator->calculatedDemand(false).flow.toStdString())
                          : 0.0;
    };
    const data::DensityCalculator source =
        data::averageDensityCalculator(designFlow(grid), designFlow(tree));
    const CalculatedDemandSource* calculator = source == data::DensityCalculator::Grid   ? grid
                                               : source == data::DensityCalculator::Tree ? tree
                                                                                         : nullptr;
    if (!calculator) {
        return;
    }
    const CalculatedDemandSource::Texts texts = calculator->calculatedDemand(isChecked("Avg"));
    field("Flow")->setText(texts.flow);
    field("Pres")->setText(texts.pres);
}

// If the window is unknown, nothing happens. The calculator's captions and units come from Label3.
// The calculator learns this window's name through openFrom. Empty entries in disables are
// skipped: the Network entry holds two default, empty names.
void Demand::openCalculator(const data::CalculatorOpening& opening) {
    const QString name = qs(opening.window);
    ToolWindow* calculator = program().window(name);
    if (!calculator) {
        return;
    }
    const UnitSystem calculatorUnits =
        data::demandCalculatorUnits(captionOf(QStringLiteral("Label3")).toStdString());
    applyUnitCaptions(program(), name, calculatorUnits);
    calculator->openFrom(objectName(), calculatorUnits);
    hide();
    calculator->showAndFocus();
    for (std::string_view button : opening.disables) {
        if (!button.empty()) {
            control(qs(button))->setEnabled(false);
        }
    }
}

// After unchecking the boxes, Avg is hidden and NA shown. The density and area captions are set
// from the program's unit system, which also changes units() for later checks. Every field is then
// reset.
void Demand::clearCommand() {
    for (const char* name : {"Bal", "Avg", "NA"}) {
        findChild<QCheckBox*>(QString::fromUtf8(name))->setChecked(false);
    }
    control(QStringLiteral("Avg"))->hide();
    const UnitSystem programUnits = program().units();
    for (const char* name : {"Denlabel", "Arealabel"}) {
        const QString label = QString::fromUtf8(name);
        setCaption(label, unitCaption(QStringLiteral("Demand"), label, programUnits));
    }
    control(QStringLiteral("NA"))->show();
    for (const char* name : {"Den", "Area", "Flow", "Pres", "Elev", "Gpm", "Psi", "Elev2"}) {
        field(name)->reset();
    }
}

}  // namespace floquist
