/*
 * Builds the Supply window from frames of named fields and option buttons, keeps its layout in
 * step with the chosen supply type, and feeds its values to the rules of SupplyData. Fields are
 * read back by object name through field() and value(), except the data rows held in gpm_ and
 * psi_. plotInput gathers every value into a graph::SupplyPlotInput, which serves both the plot
 * source and Close. Leaving a field repairs it against its rule. The loss buttons, Close and the
 * paste receivers for the friction and discharge calculators write their results back into the
 * fields.
 */
#include "supplydemand/SupplyWindow.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "core/NumberFormat.h"
#include "graph/PlotFields.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/UnitCaptions.h"
#include "flowtest/DischargeWindow.h"
#include "friction/FrictionWindow.h"

namespace floquist {

namespace {

// Design layout, twips. Type and data points on the left, hose, loss and elevation on the
// right, Close and Clear at the bottom.
constexpr double kLeftColumn = 120;
constexpr double kLeftWidth = 3000;
constexpr double kRightColumn = 3240;
constexpr double kRightWidth = 3600;
constexpr double kDataFrameTop = 1380;
// The data frame shows all six rows, or rows 0 and 1 only (the city supply of a booster pump).
constexpr double kDataFrameFullHeight = 2835;
constexpr double kDataFrameBoosterHeight = 1575;
constexpr double kPumpFrameHeight = 1335;
// A booster pump's frame stands below the reduced data frame; a fire pump's in its place.
constexpr double kPumpFrameBoosterTop = kDataFrameTop + kDataFrameBoosterHeight + 105;
constexpr double kFieldHeight = 285;
constexpr double kRowTop = 570;
constexpr double kRowPitch = 360;
constexpr double kFlowColumn = 240;
constexpr double kPressureColumn = 1620;
constexpr double kColumnWidth = 1260;
constexpr double kWindowWidth = 6960;
constexpr double kWindowHeight = 5280;

// Background of the flow rows that a double-click hands to the orifice discharge calculator.
const QColor kPaleRed(255, 192, 192);

const QString kEnglishFlowHeading = QStringLiteral("Flow (gpm)");
const QString kEnglishHoseCaption = QStringLiteral("Hose (gpm)");

// Same naming as the control arrays: ("psi", 2) gives "psi(2)". checkLeftField splits names at '('
// to find the rule.
QString rowName(const char* array, std::size_t row) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(row);
}

// Positions are given in twips, and each value is converted with twipsToPixels.
void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

// A numeric entry field inside a frame: "0", centred.
EntryField* numberField(const QString& name, QWidget* frame, double left, double top,
                        double width) {
    auto* field = new EntryField(name, QStringLiteral("0"), frame);
    field->setAlignment(Qt::AlignCenter);
    place(field, left, top, width, kFieldHeight);
    return field;
}

QLabel* label(const QString& name, const QString& caption, QWidget* frame, double left, double top,
              double width, Qt::Alignment alignment = Qt::AlignCenter) {
    auto* l = new QLabel(caption, frame);
    l->setObjectName(name);
    l->setAlignment(alignment);
    place(l, left, top, width, 255);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* frame, double left,
                    double top, double width) {
    auto* b = new QPushButton(caption, frame);
    b->setObjectName(name);
    place(b, left, top, width, 375);
    return b;
}

}  // namespace

Supply::Supply(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Supply, QStringLiteral("Supply"), owner) {
    setDesignSize(kWindowWidth, kWindowHeight);
    createTypeFrame();
    createDataFrame();
    createPumpFrame();
    createHoseFrame();
    createLossFrame();
    createElevationFrame();
    // Checking DataPoints emits toggled and runs showDataPoints, which uses dataFrame_,
    // pumpFrame_, gpm_ and psi_, so this line must follow the frame builders.
    findChild<QRadioButton*>(QStringLiteral("DataPoints"))->setChecked(true);
    connect(addButton(QStringLiteral("Plot"), QStringLiteral("C&lose"), 2160, 4740, 1200),
            &QPushButton::clicked, this, &Supply::closeCommand);
    connect(addButton(QStringLiteral("Clear"), QStringLiteral("Clea&r"), 3600, 4740, 1200),
            &QPushButton::clicked, this, &Supply::clearCommand);
    // Connects only the entry fields that exist at this point, so it comes after every frame is
    // built.
    connectFieldChecks();
    // Cleared again in the destructor so the plot source never calls a destroyed window.
    program.plotSources.supply = [this] { return plotInput(); };
}

Supply::~Supply() {
    program().plotSources.supply = nullptr;
}

void Supply::createTypeFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("TypeFrame"), QStringLiteral("Type"), kLeftColumn,
                                120, kLeftWidth, 1140);
    // Each option carries the member that lays the window out for its type. That member runs only
    // when the option turns on, not when the previous option toggles off.
    const struct {
        const char* name;
        const char* caption;
        void (Supply::*show)();
    } options[] = {{"DataPoints", "Data Points", &Supply::showDataPoints},
                   {"Fire", "Fire Pump", &Supply::showFirePump},
                   {"Booster", "Booster Pump", &Supply::showBoosterPump}};
    // Options stack 285 twips apart, starting 270 twips into the frame.
    double top = 270;
    for (const auto& o : options) {
        QRadioButton* option = addOption(QString::fromUtf8(o.name), QString::fromUtf8(o.caption),
                                         240, top, 2400, 255, frame);
        const auto show = o.show;
        connect(option, &QRadioButton::toggled, this, [this, show](bool on) {
            if (on) {
                (this->*show)();
            }
        });
        top += 285;
    }
}

void Supply::createDataFrame() {
    dataFrame_ = addFrame(QStringLiteral("DataFrame"), QStringLiteral("Data Points"), kLeftColumn,
                          kDataFrameTop, kLeftWidth, kDataFrameFullHeight);
    label(QStringLiteral("Label2"), kEnglishFlowHeading, dataFrame_, kFlowColumn, 270,
          kColumnWidth);
    label(QStringLiteral("Label3"), QStringLiteral("Pres (psi)"), dataFrame_, kPressureColumn, 270,
          kColumnWidth);
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        const double top = kRowTop + static_cast<double>(i) * kRowPitch;
        gpm_[i] = numberField(rowName("gpm", i), dataFrame_, kFlowColumn, top, kColumnWidth);
        psi_[i] = numberField(rowName("psi", i), dataFrame_, kPressureColumn, top, kColumnWidth);
        if (i == 0) {
            // The static point has no flow.
            gpm_[i]->setEnabled(false);
        } else {
            // Rows 1 to 5 get the pale background and this window's event filter, which opens the
            // discharge calculator on a double-click.
            QPalette palette = gpm_[i]->palette();
            palette.setColor(QPalette::Base, kPaleRed);
            gpm_[i]->setPalette(palette);
            gpm_[i]->installEventFilter(this);
            gpm_[i]->setProperty("row", static_cast<int>(i));
        }
    }
}

void Supply::createPumpFrame() {
    pumpFrame_ = addFrame(QStringLiteral("PumpFrame"), QStringLiteral("Fire Pump"), kLeftColumn,
                          kPumpFrameBoosterTop, kLeftWidth, kPumpFrameHeight);
    label(QStringLiteral("Label4"), kEnglishFlowHeading, pumpFrame_, kFlowColumn, 270,
          kColumnWidth);
    label(QStringLiteral("Label5"), QStringLiteral("Pres (psi)"), pumpFrame_, kPressureColumn, 270,
          kColumnWidth);
    numberField(QStringLiteral("PFlow"), pumpFrame_, kFlowColumn, kRowTop, kColumnWidth);
    numberField(QStringLiteral("PPres"), pumpFrame_, kPressureColumn, kRowTop, kColumnWidth);
    addOption(QStringLiteral("Horizontal"), QStringLiteral("Horizontal"), kFlowColumn, 960,
              kColumnWidth, 255, pumpFrame_)
        ->setChecked(true);
    addOption(QStringLiteral("Vertical"), QStringLiteral("Vertical"), kPressureColumn, 960,
              kColumnWidth, 255, pumpFrame_);
    // Hidden until a pump type is chosen.
    pumpFrame_->hide();
}

void Supply::createHoseFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame7"), kEnglishHoseCaption, kRightColumn, 120,
                                kRightWidth, 1140);
    const struct {
        const char* name;
        const char* caption;
        double left, top;
    } options[] = {{"HoseNone", "None", 240, 300},
                   {"Hose250", "250", 1320, 300},
                   {"Hose500", "500", 2400, 300},
                   {"HoseOther", "Other", 240, 720}};
    for (const auto& o : options) {
        QRadioButton* option = addOption(QString::fromUtf8(o.name), QString::fromUtf8(o.caption),
                                         o.left, o.top, 1020, 255, frame);
        // chooseHose receives the option itself and branches on its object name.
        connect(option, &QRadioButton::toggled, this, [this, option](bool on) {
            if (on) {
                chooseHose(option);
            }
        });
    }
    // The Hose field must exist before HoseNone is checked, because checking it runs chooseHose,
    // which looks the field up, resets it and hides it.
    numberField(QStringLiteral("Hose"), frame, 1320, 705, 1260)->hide();
    findChild<QRadioButton*>(QStringLiteral("HoseNone"))->setChecked(true);
}

void Supply::createLossFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame1"), QStringLiteral("Loss (psi @1,000 gpm)"),
                                kRightColumn, kDataFrameTop, kRightWidth, 2340);
    addOption(QStringLiteral("Subtract"), QStringLiteral("Sub"), 240, 270, 960, 255, frame)
        ->setChecked(true);
    QRadioButton* add =
        addOption(QStringLiteral("Add"), QStringLiteral("Add"), 1320, 270, 960, 255, frame);
    connect(add, &QRadioButton::toggled, this, [this](bool on) {
        // Adding the loss ends a friction calculation under way.
        ToolWindow* friction = this->program().window(WindowId::Friction);
        // window() may return null; the friction window is closed only when it exists and is
        // shown.
        if (on && friction && friction->isVisible()) {
            friction->exitCommand();
        }
    });

    const char* const lossCaptions[] = {"1", "2", "3"};
    for (std::size_t i = 0; i < kSupplyLosses; ++i) {
        const double top = 630 + static_cast<double>(i) * kRowPitch;
        label(QStringLiteral("lblLoss%1").arg(i + 1), QString::fromUtf8(lossCaptions[i]), frame,
              180, top + 15, 420, Qt::AlignRight | Qt::AlignVCenter);
        // Filled by the friction calculator's Paste, not typed.
        numberField(rowName("Loss", i), frame, 660, top, 1140)->setEnabled(false);
    }
    label(QStringLiteral("lblTotalLoss"), QStringLiteral("Total"), frame, 120, 1725, 480,
          Qt::AlignRight | Qt::AlignVCenter);
    numberField(QStringLiteral("TotalLoss"), frame, 660, 1710, 1140);

    const double buttonLeft = 1980, buttonWidth = 1440;
    connect(button(QStringLiteral("Calc"), QStringLiteral("&Calc"), frame, buttonLeft, 570,
                   buttonWidth),
            &QPushButton::clicked, this, &Supply::openFriction);
    // The object name TotalAdd carries the series command "&Total", and Total carries the parallel
    // command "T&ot@P".
    connect(button(QStringLiteral("TotalAdd"), QStringLiteral("&Total"), frame, buttonLeft, 990,
                   buttonWidth),
            &QPushButton::clicked, this, [this] { applyLossCommand(seriesTotalLoss(losses())); });
    connect(button(QStringLiteral("Total"), QStringLiteral("T&ot@P"), frame, buttonLeft, 1410,
                   buttonWidth),
            &QPushButton::clicked, this,
            [this] { applyLossCommand(parallelTotalLoss(losses(), value("TotalLoss"))); });
    // The loss frame's "Cle&ar" resets the three losses and the total and nothing else.
    connect(button(QStringLiteral("New"), QStringLiteral("Cle&ar"), frame, buttonLeft, 1830,
                   buttonWidth),
            &QPushButton::clicked, this, [this] {
                for (std::size_t i = 0; i < kSupplyLosses; ++i) {
                    field(rowName("Loss", i))->reset();
                }
                field(QStringLiteral("TotalLoss"))->reset();
            });
}

void Supply::createElevationFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame2"), QStringLiteral("Elevation (ft.)"),
                                kRightColumn, 3840, kRightWidth, 735);
    addOption(QStringLiteral("ElSub"), QStringLiteral("Sub"), 240, 330, 960, 255, frame)
        ->setChecked(true);
    addOption(QStringLiteral("ElAdd"), QStringLiteral("Add"), 1200, 330, 960, 255, frame);
    numberField(QStringLiteral("Elev"), frame, 2160, 315, 1260);
}

void Supply::connectFieldChecks() {
    // Each connection captures the field's name so that checkLeftField can find the rule by name
    // when the field is left.
    for (EntryField* f : findChildren<EntryField*>()) {
        const QString name = f->objectName();
        connect(f, &EntryField::left, this, [this, name] { checkLeftField(name); });
    }
}

UnitSystem Supply::units() const {
    // English while Label2 shows the English flow heading, which createDataFrame gives it; any
    // other caption means International.
    return captionOf(QStringLiteral("Label2")) == kEnglishFlowHeading ? UnitSystem::English
                                                                      : UnitSystem::International;
}

EntryField* Supply::field(const QString& name) const {
    return findChild<EntryField*>(name);
}

double Supply::value(const QString& name) const {
    // Converts the field text with graph::plotFieldValue, the same conversion the plot reads.
    return graph::plotFieldValue(field(name)->text().toStdString());
}

bool Supply::checked(const QString& option) const {
    return findChild<QRadioButton*>(option)->isChecked();
}

std::array<double, kSupplyLosses> Supply::losses() const {
    // Zero-initialised, then each Loss(i) is read in order.
    std::array<double, kSupplyLosses> values{};
    for (std::size_t i = 0; i < kSupplyLosses; ++i) {
        values[i] = value(rowName("Loss", i));
    }
    return values;
}

graph::SupplyPlotInput Supply::plotInput() const {
    using graph::SupplyCorrection;
    graph::SupplyPlotInput input;
    // Fire is tested before Booster; with neither checked the type is DataPoints.
    input.type = checked(QStringLiteral("Fire"))      ? graph::SupplyType::FirePump
                 : checked(QStringLiteral("Booster")) ? graph::SupplyType::BoosterPump
                                                      : graph::SupplyType::DataPoints;
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        input.gpm[i] = value(rowName("gpm", i));
        input.psi[i] = value(rowName("psi", i));
    }
    input.PFlow = value(QStringLiteral("PFlow"));
    input.PPres = value(QStringLiteral("PPres"));
    input.pumpKind = checked(QStringLiteral("Vertical")) ? graph::PumpKind::Vertical
                                                         : graph::PumpKind::Horizontal;
    input.Hose = value(QStringLiteral("Hose"));
    input.loss =
        checked(QStringLiteral("Add")) ? SupplyCorrection::Add : SupplyCorrection::Subtract;
    input.TotalLoss = value(QStringLiteral("TotalLoss"));
    input.elevation =
        checked(QStringLiteral("ElAdd")) ? SupplyCorrection::Add : SupplyCorrection::Subtract;
    input.Elev = value(QStringLiteral("Elev"));
    return input;
}

void Supply::showDataPoints() {
    // Restores the full six-row frame, hides the pump frame and resets every data row, so
    // switching back from a pump type never keeps old values.
    place(dataFrame_, kLeftColumn, kDataFrameTop, kLeftWidth, kDataFrameFullHeight);
    dataFrame_->show();
    pumpFrame_->hide();
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        gpm_[i]->show();
        psi_[i]->show();
        gpm_[i]->reset();
        psi_[i]->reset();
    }
}

void Supply::showFirePump() {
    // Data rows are hidden but not reset.
    dataFrame_->hide();
    // The pump frame moves up into the data frame's place.
    place(pumpFrame_, kLeftColumn, kDataFrameTop, kLeftWidth, kPumpFrameHeight);
    pumpFrame_->show();
}

void Supply::showBoosterPump() {
    place(dataFrame_, kLeftColumn, kDataFrameTop, kLeftWidth, kDataFrameBoosterHeight);
    dataFrame_->show();
    // Only the static row and one test row (the city supply) remain.
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        // All six rows are reset, so hidden rows 2 to 5 hold their defaults while only rows 0 and
        // 1 stay visible.
        gpm_[i]->reset();
        psi_[i]->reset();
        gpm_[i]->setVisible(i < 2);
        psi_[i]->setVisible(i < 2);
    }
    // The pump frame goes below the two-row data frame.
    place(pumpFrame_, kLeftColumn, kPumpFrameBoosterTop, kLeftWidth, kPumpFrameHeight);
    pumpFrame_->show();
}

void Supply::chooseHose(QRadioButton* option) {
    // The presets follow the unit system the hose frame's caption states.
    const UnitSystem hoseUnits = captionOf(QStringLiteral("Frame7")) == kEnglishHoseCaption
                                     ? UnitSystem::English
                                     : UnitSystem::International;
    const std::array<double, 2> presets = hosePresets(hoseUnits);
    EntryField* hose = field(QStringLiteral("Hose"));
    const QString name = option->objectName();
    // 250 and 500 write presets[0] and presets[1] in fieldText form. None and Other reset the
    // field, and only Other leaves it visible for typing.
    if (name == QLatin1String("Hose250")) {
        hose->setText(QString::fromStdString(fieldText(presets[0])));
    } else if (name == QLatin1String("Hose500")) {
        hose->setText(QString::fromStdString(fieldText(presets[1])));
    } else {
        hose->reset();
    }
    hose->setVisible(name == QLatin1String("HoseOther"));
}

void Supply::checkLeftField(const QString& name) {
    // "psi(3)" gives "psi"; a name without '(', such as "Elev", is returned whole.
    const QString array = name.section(QLatin1Char('('), 0, 0);
    const FieldRule* rule = findFieldRule(supplyFieldRules(units()), array.toStdString());
    // A field without a rule in the current unit system is not checked.
    if (!rule) {
        return;
    }
    // A column is checked as a set, first row first; the static flow gpm(0) is fixed.
    if (array == QLatin1String("gpm") || array == QLatin1String("psi")) {
        const auto& column = array == QLatin1String("gpm") ? gpm_ : psi_;
        // Leaving any cell checks its whole column. gpm starts at row 1, so the disabled static
        // flow is left alone, and every refused cell shows its own message.
        for (std::size_t i = array == QLatin1String("gpm") ? 1 : 0; i < kSupplyRows; ++i) {
            repairField(column[i], *rule);
        }
        return;
    }
    repairField(field(name), *rule);
}

// Accepted text is replaced only when checkField returns a different form. Any other verdict
// writes check.text back; only Refused shows the rule's message and takes the focus.
void Supply::repairField(EntryField* f, const FieldRule& rule) {
    const FieldCheck check = floquist::checkField(rule, f->text().toStdString());
    if (check.verdict == FieldVerdict::Accepted) {
        if (QString::fromStdString(check.text) != f->text()) {
            f->setText(QString::fromStdString(check.text));
        }
        return;
    }
    if (check.verdict == FieldVerdict::Refused) {
        showError(QString::fromUtf8(rule.message.data(), qsizetype(rule.message.size())),
                  QString::fromUtf8(kSupplyErrorTitle.data(), qsizetype(kSupplyErrorTitle.size())));
    }
    f->setText(QString::fromStdString(check.text));
    if (check.verdict == FieldVerdict::Refused) {
        f->setFocus();
    }
}

// The message is shown before TotalLoss is written. The total is written in every case, including
// when the current value is only reformatted.
void Supply::applyLossCommand(const SupplyLossCommand& command) {
    if (!command.message.empty()) {
        showError(QString::fromStdString(command.message),
                  QString::fromUtf8(command.title.data(), qsizetype(command.title.size())));
    }
    field(QStringLiteral("TotalLoss"))->setText(QString::fromStdString(command.TotalLoss));
}

void Supply::closeCommand() {
    // plotInput is rebuilt here, so Close checks exactly the values the plot would read.
    if (const auto failure = checkSupplyClose(plotInput(), units())) {
        showError(QString::fromStdString(failure->message),
                  QString::fromUtf8(kSupplyErrorTitle.data(), qsizetype(kSupplyErrorTitle.size())));
        // Failures name fields the way rowName builds them ("psi(0)", "gpm(1)"), matching the
        // object names created here.
        EntryField* f = field(QString::fromStdString(failure->field));
        if (failure->resetField) {
            f->reset();
        }
        f->setFocus();
        return;
    }
    // All checks passed: hide, then re-enable, activate and focus the main window.
    hide();
    QWidget& graph = program().mainWindow();
    graph.setEnabled(true);
    graph.activateWindow();
    graph.setFocus();
}

void Supply::openFriction() {
    // Nothing happens when the program has no friction window of that type.
    if (auto* friction = program().windowAs<Friction>(WindowId::Friction)) {
        friction->openFromSupply(units());
    }
}

void Supply::openDischarge() {
    if (auto* discharge = program().windowAs<Discharge>(WindowId::Discharge)) {
        discharge->openFromSupply(units());
    }
}

Supply::FlowTestTexts Supply::flowTest() const {
    // The static pressure psi(0), the pressure psi(1) and the flow gpm(1) of the first test row,
    // as typed.
    return {psi_[0]->text(), psi_[1]->text(), gpm_[1]->text()};
}

bool Supply::receiveFrictionLoss(const QString& loss) {
    for (std::size_t slot = 0; slot < kSupplyLosses; ++slot) {
        EntryField* box = field(rowName("Loss", slot));
        // A slot is free when its text reads 0 or is not a number. The loss goes into the first
        // free slot of three, and false means all three already hold a loss.
        if (box && parseNumber(box->text().toStdString()).value_or(0.0) == 0) {
            box->setText(loss);
            return true;
        }
    }
    return false;
}

// The test number is not used. A booster pump has only one test row, so gpm(1) is overwritten and
// the paste reports done. Otherwise the first row from 1 whose flow reads 0 or is not a number
// takes the paste, and Full means rows 1 to 5 all hold a flow.
DischargeReceiver::Taken Supply::receiveDischarge(int /*test*/, const DischargePaste& paste) {
    if (checked(QStringLiteral("Booster"))) {
        gpm_[1]->setText(paste.total);
        return Taken::PastedAndDone;
    }
    for (std::size_t row = 1; row < kSupplyRows; ++row) {  // gpm(0) is the static point
        if (parseNumber(gpm_[row]->text().toStdString()).value_or(0.0) == 0) {
            gpm_[row]->setText(paste.total);
            return Taken::Pasted;
        }
    }
    return Taken::Full;
}

bool Supply::eventFilter(QObject* watched, QEvent* event) {
    auto* row = qobject_cast<EntryField*>(watched);
    // Only rows 1 to 5 carry this filter. Returning true consumes the double-click, so the field
    // does not also react to it.
    if (event->type() == QEvent::MouseButtonDblClick && row && row->isEnabled()) {
        openDischarge();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void Supply::clearCommand() {
    // setChecked emits toggled only when DataPoints was not already checked, so showDataPoints is
    // also called directly to reset the rows and layout every time.
    findChild<QRadioButton*>(QStringLiteral("DataPoints"))->setChecked(true);
    showDataPoints();
    for (const char* name : {"PFlow", "PPres", "TotalLoss", "Elev"}) {
        field(QString::fromUtf8(name))->reset();
    }
    for (std::size_t i = 0; i < kSupplyLosses; ++i) {
        field(rowName("Loss", i))->reset();
    }
    // Checking HoseNone runs chooseHose only if it was not already checked, so the Hose field is
    // reset and hidden explicitly afterwards.
    for (const char* name : {"Horizontal", "HoseNone", "Subtract", "ElSub"}) {
        findChild<QRadioButton*>(QString::fromUtf8(name))->setChecked(true);
    }
    EntryField* hose = field(QStringLiteral("Hose"));
    hose->reset();
    hose->hide();
}

}  // namespace floquist
