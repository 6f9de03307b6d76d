/*
 * Builds and drives the friction loss window. createControls lays out the option buttons, the
 * single fields and a grid of row fields named by indexedName. Each open method resets the window
 * through beginOpening and then adjusts the fields for its caller, while the hidden Logic field
 * carries the mode that Clear, Paste and Exit branch on. Calc copies the field values into a
 * FrictionInput, runs calculateFriction and writes the results back through setters that reformat
 * whole columns. Paste recalculates when needed, hands numbers to the caller's receiver and
 * closes, and closing returns the controls to their design state.
 */
#include "friction/FrictionWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/NumberFormat.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "friction/FrictionCalc.h"
#include "friction/FrictionReceivers.h"
#include "friction/FrictionReport.h"
#include "friction/WindowFields.h"

namespace floquist {

namespace {

// Modes: the texts of `Logic`.
const QString kModeFriction = windowName(WindowId::Friction);
const QString kModeSupply = windowName(WindowId::Supply);
const QString kModeTree = windowName(WindowId::Tree);
const QString kModeGrid = windowName(WindowId::Grid);
const QString kModeHead = windowName(WindowId::Worksheet);
const QString kModeGradient = windowName(WindowId::Gradient);

// Window titles: resetToDesign restores the design title, the Head and feed-main openings use the
// length title, and the Gradient opening uses the gradient title.
const QString kDesignCaption = QStringLiteral("Friction Loss");
const QString kLengthCaption = QStringLiteral("Equivalent Length Calculation");
const QString kGradientCaption = QStringLiteral("Calculate C for Gradient Analysis");

// The flow at which the supply window states a loss, and the flow of an equivalent-length
// calculation that has none of its own: gpm | lpm.
QString referenceFlow(UnitSystem units) {
    // The starting flow of a Supply opening, the fallback flow in openForFeedMains, and the flow
    // that Clear restores in Supply mode.
    return units == UnitSystem::English ? QStringLiteral("1000") : QStringLiteral("3785");
}

// The row columns from left to right; the first six are entries, the last two results.
struct Column {
    const char* base;
    double left;   // twips
    double width;  // twips
    const char* heading;
    const char* headingCaption;  // design (English) caption
};
// Lefts and widths are in twips. A field in row r sits at kFirstRowTop + r * kRowPitch, so row 2
// is at 1650 + 2 * 375 = 2400, and each heading label is 120 twips wider than its column.
constexpr Column kColumns[] = {
    {"Dia", 120, 960, "Label8", "Dia (in.)"},
    {"Length", 1140, 960, "Label9", "Len (ft.)"},
    {"T", 2160, 540, "Label11", "Ts"},
    {"E", 2760, 540, "Label12", "Es"},
    {"FF", 3360, 540, "Label5", "45s"},
    {"CV", 3960, 540, "Label14", "CVs"},
    {"TotLength", 4620, 1200, "Label10", "Tot Len (ft.)"},
    {"Loss", 5940, 1020, "Label3", "Loss (psi)"},
};
// Only these columns are checked when left and zeroed by Clear; TotLength and Loss are result
// columns that resetToDesign disables.
constexpr const char* kEntryColumns[] = {"Dia", "Length", "T", "E", "FF", "CV"};
constexpr double kHeadingTop = 1380;
constexpr double kFirstRowTop = 1650;
constexpr double kRowPitch = 375;
constexpr double kButtonsTop = 3660;
constexpr double kButtonWidth = 1215;
constexpr double kDesignWidth = 7080;
constexpr double kDesignHeight = 4200;

// Reads UTF-8 with an explicit length, so the view needs no terminator.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

Friction::Friction(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Friction, kDesignCaption, owner) {
    // The controls must exist before connectChecks and resetToDesign look them up by name; a
    // missing name would make field() return nullptr.
    createControls();
    connectChecks();
    resetToDesign();
}

void Friction::createControls() {
    addLabel(QStringLiteral("Label1"), QStringLiteral("Calculate:"), 120, 150, 900);
    calcLoss_ = addOption(QStringLiteral("CalcLoss"), QStringLiteral("Loss"), 1080, 135, 900);
    calcC_ = addOption(QStringLiteral("CalcC"), QStringLiteral("C factor"), 2040, 135, 1200);

    addLabel(QStringLiteral("Label6"), QStringLiteral("Flow(gpm)"), 120, 600, 1200);
    addField(QStringLiteral("Flow"), QStringLiteral("0"), 120, 870, 1200);
    addLabel(QStringLiteral("Label4"), QStringLiteral("C factor"), 1500, 600, 900);
    addField(QStringLiteral("C"), QStringLiteral("120"), 1500, 870, 900);
    // Right-aligned over its field, clear of the window's edge.
    totalLossLabel_ =
        addLabel(QStringLiteral("Label2"), QStringLiteral("Total Loss (psi)"), 5340, 600, 1620);
    totalLossLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addField(QStringLiteral("TotalLoss"), QStringLiteral("0"), 5940, 870, 1020);

    for (const Column& column : kColumns) {
        addLabel(QString::fromUtf8(column.heading), QString::fromUtf8(column.headingCaption),
                 column.left, kHeadingTop, column.width + 120);
    }
    // Row fields are named base(row), for example "Loss(3)", and are found later only by that
    // name.
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        for (const Column& column : kColumns) {
            addField(indexedName(QString::fromUtf8(column.base), row), QStringLiteral("0"),
                     column.left, kFirstRowTop + row * kRowPitch, column.width);
        }
    }

    QPushButton* calc =
        addButton(QStringLiteral("Calc"), QStringLiteral("&Calc"), 120, kButtonsTop, kButtonWidth);
    paste_ = addButton(QStringLiteral("Paste"), QStringLiteral("&Paste"), 1500, kButtonsTop,
                       kButtonWidth);
    print_ = addButton(QStringLiteral("Print"), QStringLiteral("Prin&t"), 2880, kButtonsTop,
                       kButtonWidth);
    QPushButton* clear = addButton(QStringLiteral("Clear"), QStringLiteral("Clea&r"), 4260,
                                   kButtonsTop, kButtonWidth);
    QPushButton* exit =
        addButton(QStringLiteral("Exit"), QStringLiteral("E&xit"), 5745, kButtonsTop, kButtonWidth);

    // The mode and, in mode "Head", the worksheet row: hidden fields.
    EntryField* logicField = addField(QStringLiteral("Logic"), kModeFriction, 0, 0, 900);
    // Logic is never shown; it carries the mode text from opening to closing.
    logicField->hide();
    EntryField* number = addField(QStringLiteral("Number"), QStringLiteral("#"), 0, 0, 450);
    number->hide();
    // Number only holds the worksheet row as text for pasteToHead, so it is hidden and disabled.
    number->setEnabled(false);

    // Any change to Logic, including those made by beginOpening and setLogic itself, reruns
    // setLogic with the new text, so Paste's visibility follows the mode.
    connect(logicField, &QLineEdit::textChanged, this, [this] { setLogic(logic()); });
    // toggled fires on both checking and unchecking, so selecting "C factor" reaches
    // setOptionEnables through this one connection.
    connect(calcLoss_, &QRadioButton::toggled, this, [this] { setOptionEnables(); });
    connect(calc, &QPushButton::clicked, this, &Friction::calcCommand);
    connect(paste_, &QPushButton::clicked, this, &Friction::pasteCommand);
    connect(print_, &QPushButton::clicked, this, &Friction::printCommand);
    connect(clear, &QPushButton::clicked, this, &Friction::clearCommand);
    connect(exit, &QPushButton::clicked, this, &Friction::exitCommand);
    setDesignSize(kDesignWidth, kDesignHeight);
}

void Friction::connectChecks() {
    QStringList bases{QStringLiteral("Flow"), QStringLiteral("C")};
    for (const char* base : kEntryColumns) {
        bases << QString::fromUtf8(base);
    }
    for (const QString& base : bases) {
        // Flow and C are single fields; every other base names a column, and each of its rows gets
        // the connection.
        const bool column = base != QLatin1String("Flow") && base != QLatin1String("C");
        for (int row = 0; row < (column ? static_cast<int>(kFrictionRows) : 1); ++row) {
            EntryField* f = field(column ? indexedName(base, row) : base);
            // Leaving any one row rechecks the whole column, not only the field that was left.
            connect(f, &EntryField::left, this, [this, base] { checkColumn(base); });
        }
    }
}

void Friction::checkColumn(const QString& base) {
    // The rules depend on the unit system read from the captions at the time of the check; a base
    // with no rule is never checked.
    const FieldRule* rule = findFieldRule(frictionFieldRules(units()), s(base));
    if (!rule) {
        return;
    }
    const bool column = base != QLatin1String("Flow") && base != QLatin1String("C");
    // A count of 0 makes checkFields check the unsuffixed field itself, e.g. "Flow" rather than
    // "Flow(0)".
    checkFields(*this, *rule, base, column ? static_cast<int>(kFrictionRows) : 0,
                q(kFrictionErrorTitle));
}

EntryField* Friction::field(const QString& name) const {
    // Returns nullptr for an unknown name or a control that is not an EntryField; textOf and
    // setText tolerate that, while direct field(...)-> calls rely on the name existing.
    return qobject_cast<EntryField*>(control(name));
}

QString Friction::textOf(const QString& name) const {
    const EntryField* f = field(name);
    return f ? f->text() : QString();
}

void Friction::setText(const QString& name, const QString& text) {
    if (EntryField* f = field(name)) {
        f->setText(text);
    }
}

QString Friction::logic() const {
    return textOf(QStringLiteral("Logic"));
}

UnitSystem Friction::units() const {
    // Only that exact caption counts as English, and any other text gives International, so
    // calculations and patterns follow whatever setUnitCaptions last wrote to Label8.
    return captionOf(QStringLiteral("Label8")) == QLatin1String("Dia (in.)")
               ? UnitSystem::English
               : UnitSystem::International;
}

// ---- Openings ----

void Friction::resetToDesign() {
    setWindowTitle(kDesignCaption);
    // Every EntryField child is reset here, including the hidden Logic and Number fields.
    const QList<EntryField*> fields = findChildren<EntryField*>();
    for (EntryField* f : fields) {
        f->reset();
        f->setVisible(f->objectName() != QLatin1String("Logic") &&
                      f->objectName() != QLatin1String("Number"));
        f->setEnabled(true);
        f->setFocusPolicy(Qt::StrongFocus);
    }
    // After the blanket enabling above, the result fields and Number are disabled again so only
    // entries stay editable.
    field(QStringLiteral("Number"))->setEnabled(false);
    field(QStringLiteral("TotalLoss"))->setEnabled(false);
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        field(indexedName(QStringLiteral("TotLength"), row))->setEnabled(false);
        field(indexedName(QStringLiteral("Loss"), row))->setEnabled(false);
    }
    for (const Column& column : kColumns) {
        setCaption(QString::fromUtf8(column.heading), QString::fromUtf8(column.headingCaption));
    }
    // English captions are set first; an opening then overrides them with its caller's units in
    // beginOpening.
    setUnitCaptions(UnitSystem::English);
    totalLossLabel_->show();
    // If Loss is already checked, setChecked emits no toggled, so setOptionEnables is called
    // explicitly below.
    calcLoss_->setChecked(true);
    for (QRadioButton* option : {calcLoss_, calcC_}) {
        option->show();
        option->setEnabled(true);
    }
    print_->setEnabled(true);
    setOptionEnables();
    // Ends in Friction mode, which hides Paste until an opening sets another mode.
    setLogic(kModeFriction);
}

void Friction::beginOpening(const QString& mode, UnitSystem openerUnits) {
    // A window still open for another caller first returns control to that caller, which is read
    // from Logic before the reset wipes it.
    if (isVisible()) {
        showCaller(logic());
        hide();
    }
    resetToDesign();
    setUnitCaptions(openerUnits);
    // Changing Logic's text fires textChanged, which runs setLogic for the new mode.
    if (mode != logic()) {
        setText(QStringLiteral("Logic"), mode);
    }
}

void Friction::setUnitCaptions(UnitSystem captionUnits) {
    // The labels whose captions carry units; Label8 is among them, and units() reads the window's
    // unit system back from it.
    for (const char* label : {"Label6", "Label8", "Label9", "Label10", "Label3", "Label2"}) {
        const QString name = QString::fromUtf8(label);
        setCaption(name, unitCaption(objectName(), name, captionUnits));
    }
}

void Friction::openFromMenu() {
    // The captions are the main window's; the fields and the mode are those of the opening
    // in progress, if any, else the design texts left by the last closing.
}

void Friction::openFromSupply(UnitSystem supplyUnits) {
    beginOpening(kModeSupply, supplyUnits);
    setText(QStringLiteral("Flow"), referenceFlow(supplyUnits));
    // In Supply mode the flow is fixed at the reference flow, and hiding the C factor option
    // leaves only a loss to compute.
    field(QStringLiteral("Flow"))->setEnabled(false);
    calcC_->hide();
    // The caller is hidden before this window is shown and reappears through showCaller on Paste
    // or Exit.
    hideCaller(kModeSupply);
    showAndFocus();
}

void Friction::openForFeedMains(const QString& caller, UnitSystem callerUnits,
                                const QString& cFactor, const QString& flow) {
    // Any other caller is ignored, and the window is not opened.
    if (caller != kModeTree && caller != kModeGrid) {
        return;
    }
    beginOpening(caller, callerUnits);
    setText(QStringLiteral("C"), cFactor);
    // Selecting Loss enables C; the C factor is the calculator's, so C is disabled after it.
    calcLoss_->setChecked(true);
    calcLoss_->setEnabled(false);
    calcC_->hide();
    field(QStringLiteral("C"))->setEnabled(false);
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        field(indexedName(QStringLiteral("Loss"), row))->setEnabled(false);
    }
    field(QStringLiteral("TotalLoss"))->hide();
    totalLossLabel_->hide();
    // A positive number keeps the caller's flow, e.g. "250"; "0", "-5" or text that does not parse
    // gives the reference flow.
    const std::optional<double> callerFlow = parseNumber(s(flow));
    setText(QStringLiteral("Flow"),
            callerFlow && *callerFlow > 0 ? flow : referenceFlow(callerUnits));
    // Flow stays editable here, unlike in the Supply and Head openings.
    field(QStringLiteral("Flow"))->setEnabled(true);
    print_->setEnabled(false);
    setWindowTitle(kLengthCaption);
    // The rows it will write back, as the calculator holds them.
    if (const FeedMainReceiver* calculator = feedMainReceiver(caller)) {
        for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
            const FeedMainRowTexts texts = calculator->feedMainRow(row);
            setText(indexedName(QStringLiteral("Dia"), row), texts.dia);
            setText(indexedName(QStringLiteral("Length"), row), texts.length);
        }
    }
    hideCaller(caller);
    showAndFocus();
}

void Friction::openFromHead(UnitSystem headUnits, int row, const QString& cFactor,
                            const QString& dia, const QString& length) {
    beginOpening(kModeHead, headUnits);
    calcLoss_->setChecked(true);
    setText(QStringLiteral("C"), cFactor);
    field(QStringLiteral("C"))->setEnabled(false);
    // The flow is "1000" in either unit system here, and it is disabled.
    setText(QStringLiteral("Flow"), QStringLiteral("1000"));
    field(QStringLiteral("Flow"))->setEnabled(false);
    // Only row 0 is used in Head mode, so every column of rows 1 and up is hidden.
    for (int hidden = 1; hidden < static_cast<int>(kFrictionRows); ++hidden) {
        for (const Column& column : kColumns) {
            field(indexedName(QString::fromUtf8(column.base), hidden))->hide();
        }
    }
    field(QStringLiteral("TotalLoss"))->hide();
    totalLossLabel_->hide();
    calcC_->hide();
    print_->setEnabled(false);
    setWindowTitle(kLengthCaption);
    setText(QStringLiteral("Dia(0)"), dia);
    setText(QStringLiteral("Length(0)"), length);
    // The worksheet row is stored as text in Number, and pasteToHead parses it back.
    setText(QStringLiteral("Number"), QString::number(row));
    hideCaller(kModeHead);
    showAndFocus();
}

void Friction::openFromGradient(UnitSystem gradientUnits, const QString& flow,
                                const QString& loss) {
    beginOpening(kModeGradient, gradientUnits);
    // Checking C factor unchecks Loss, and the resulting toggled runs setOptionEnables, which
    // enables TotalLoss; the explicit disabling below must therefore come after this line.
    calcC_->setChecked(true);
    calcC_->setEnabled(false);
    calcLoss_->hide();
    EntryField* totalLoss = field(QStringLiteral("TotalLoss"));
    totalLoss->setEnabled(false);
    setText(QStringLiteral("Flow"), flow);
    field(QStringLiteral("Flow"))->setEnabled(false);
    // ClickFocus takes these fields out of the Tab order while still letting them take a click.
    for (const char* skipped : {"Flow", "C", "TotalLoss"}) {
        field(QString::fromUtf8(skipped))->setFocusPolicy(Qt::ClickFocus);
    }
    setWindowTitle(kGradientCaption);
    // Because TotalLoss is disabled, setTotalLoss shows the caller's loss in the total-loss
    // pattern.
    setTotalLoss(loss);
    hideCaller(kModeGradient);
    showAndFocus();
}

void Friction::setLogic(const QString& mode) {
    // The first pass only writes the text; the write's textChanged calls back with an equal mode,
    // and that second pass updates Paste.
    if (textOf(QStringLiteral("Logic")) != mode) {
        setText(QStringLiteral("Logic"), mode);  // comes back here through textChanged
        return;
    }
    // Paste is hidden only in stand-alone Friction mode, where no caller receives a result.
    paste_->setVisible(mode == kModeGrid || mode == kModeTree || mode == kModeGradient ||
                       mode == kModeSupply || mode == kModeHead);
}

void Friction::setOptionEnables() {
    // In Loss mode C is an input and TotalLoss a result; in C factor mode they swap, and TotalLoss
    // takes a measured loss.
    const bool lossMode = calcLoss_->isChecked();
    field(QStringLiteral("C"))->setEnabled(lossMode);
    field(QStringLiteral("TotalLoss"))->setEnabled(!lossMode);
}

void Friction::hideCaller(const QString& name) {
    if (ToolWindow* caller = program().window(name)) {
        caller->hide();
    }
}

void Friction::showCaller(const QString& name) {
    // The stand-alone mode re-enables the main window instead of showing a tool window.
    if (name == kModeFriction) {
        program().mainWindow().setEnabled(true);
    } else if (ToolWindow* caller = program().window(name)) {
        caller->showAndFocus();
    }
}

void Friction::closeWindow() {
    hide();
    // Every close discards the fields, so a later opening never sees the values of an earlier one.
    resetToDesign();
}

// ---- Results and their display ----

void Friction::reformatColumn(const QString& base, const char* pattern) {
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        EntryField* box = field(indexedName(base, row));
        // Text that does not parse, such as "###", is left as it is.
        if (const std::optional<double> value = parseNumber(s(box->text()))) {
            box->setText(QString::fromStdString(formatNumber(*value, pattern)));
        }
    }
}

void Friction::setRowLoss(int row, const QString& text) {
    setText(indexedName(QStringLiteral("Loss"), row), text);
    const std::string pattern(frictionLossPattern(units()));
    reformatColumn(QStringLiteral("Loss"), pattern.c_str());
}

void Friction::setRowTotLength(int row, const QString& text) {
    setText(indexedName(QStringLiteral("TotLength"), row), text);
    const std::string pattern(frictionLengthPattern(units()));
    reformatColumn(QStringLiteral("TotLength"), pattern.c_str());
}

void Friction::setTotalLoss(const QString& text) {
    EntryField* totalLoss = field(QStringLiteral("TotalLoss"));
    totalLoss->setText(text);
    // A result is shown in its pattern; a measured loss being typed stays as typed.
    if (!totalLoss->isEnabled()) {
        if (const std::optional<double> value = parseNumber(s(text))) {
            totalLoss->setText(
                QString::fromStdString(formatNumber(*value, frictionTotalLossPattern(units()))));
        }
    }
}

// ---- Commands ----

bool Friction::calcCommand() {
    FrictionInput input;
    input.units = units();
    input.mode = calcC_->isChecked() ? FrictionMode::CFactor : FrictionMode::Loss;
    // fieldValue turns empty or non-numeric text into 0, while measuredLoss stays optional so a
    // missing loss differs from 0.
    input.flow = fieldValue(this, QStringLiteral("Flow"));
    input.c = fieldValue(this, QStringLiteral("C"));
    input.measuredLoss = fieldNumber(this, QStringLiteral("TotalLoss"));
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        FrictionRow& r = input.rows[static_cast<std::size_t>(row)];
        r.dia = fieldValue(this, indexedName(QStringLiteral("Dia"), row));
        r.length = fieldValue(this, indexedName(QStringLiteral("Length"), row));
        r.tees = fieldValue(this, indexedName(QStringLiteral("T"), row));
        r.elbows = fieldValue(this, indexedName(QStringLiteral("E"), row));
        r.fortyFives = fieldValue(this, indexedName(QStringLiteral("FF"), row));
        r.checkValves = fieldValue(this, indexedName(QStringLiteral("CV"), row));
        // The TotLength currently shown is passed in as well, alongside the entries.
        r.shownTotLength = fieldValue(this, indexedName(QStringLiteral("TotLength"), row));
    }

    const FrictionResult result = calculateFriction(input);
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        const auto i = static_cast<std::size_t>(row);
        // Total lengths are written only when the result has them, but every row's loss is
        // written.
        if (result.totLength) {
            setRowTotLength(row, QString::fromStdString((*result.totLength)[i]));
        }
        setRowLoss(row, QString::fromStdString(result.loss[i]));
    }
    if (result.totalLoss) {
        setTotalLoss(QString::fromStdString(*result.totalLoss));
    }
    // Results are written before any error is shown, so the fields reflect the calculation that
    // raised it.
    if (result.status != FrictionStatus::Ok) {
        showError(QString::fromStdString(result.message), QString::fromStdString(result.title));
        if (!result.focusField.empty()) {
            if (EntryField* focus = field(QString::fromStdString(result.focusField))) {
                focus->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    // C is overwritten with result.c whatever the status, which also shows a solved C factor in C
    // factor mode.
    setText(QStringLiteral("C"), QString::fromStdString(result.c));
    return result.status == FrictionStatus::Ok;
}

void Friction::pasteCommand() {
    const QString mode = logic();
    const bool handsBackLengths = mode == kModeGrid || mode == kModeTree || mode == kModeHead;
    // Rows that will be written get their total lengths first; with none, nothing is written.
    bool rowsToWrite = false;
    // Head mode looks only at row 0. The || stops calling rowPaste once a row is found, e.g. Grid
    // mode with every diameter empty leaves this false.
    for (int row = 0; row < (mode == kModeHead ? 1 : static_cast<int>(kFrictionRows)); ++row) {
        rowsToWrite = rowsToWrite || rowPaste(row).has_value();
    }
    // What is handed back is calculated from the fields as they stand, never a result left
    // from before an edit: the total lengths of the rows written, the supply's loss, the
    // gradient's C factor. A calculation that stops with a message pastes nothing.
    const bool calculateFirst =
        handsBackLengths ? rowsToWrite : mode == kModeSupply || mode == kModeGradient;
    // A failed calculation returns before any paste or close, so the window stays open with its
    // message.
    if (calculateFirst && !calcCommand()) {
        return;
    }
    if (mode == kModeGrid || mode == kModeTree) {
        pasteToFeedMains();
    } else if (mode == kModeHead) {
        pasteToHead();
    } else if (mode == kModeGradient) {
        pasteToGradient();
    } else if (mode == kModeSupply) {
        pasteToSupply();
    }
    // Each paste branch has already shown its caller; Friction mode runs no branch and only
    // closes.
    closeWindow();
}

FeedMainReceiver* Friction::feedMainReceiver(const QString& caller) const {
    if (caller == kModeTree) {
        return program().receiverOf<FeedMainReceiver>(WindowId::Tree);
    }
    if (caller == kModeGrid) {
        return program().receiverOf<FeedMainReceiver>(WindowId::Grid);
    }
    return nullptr;
}

void Friction::pasteToFeedMains() {
    if (FeedMainReceiver* calculator = feedMainReceiver(logic())) {
        for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
            // A row left empty: the calculator keeps its row.
            if (const std::optional<FeedMainPaste> pasted = rowPaste(row)) {
                calculator->receiveFeedMainRow(row, {QString::fromStdString(pasted->dia),
                                                     QString::fromStdString(pasted->length)});
            }
        }
    }
    showCaller(logic());
}

std::optional<FeedMainPaste> Friction::rowPaste(int row) const {
    const QString dia = indexedName(QStringLiteral("Dia"), row);
    // Both the parsed values and the displayed texts go to feedMainPaste, which decides whether
    // the row is written.
    return feedMainPaste(fieldValue(this, dia),
                         fieldValue(this, indexedName(QStringLiteral("Length"), row)),
                         s(textOf(dia)), s(textOf(indexedName(QStringLiteral("TotLength"), row))));
}

void Friction::pasteToHead() {
    // The worksheet is shown before its row is written.
    showCaller(kModeHead);
    // A row left empty keeps the worksheet's length.
    const std::optional<FeedMainPaste> pasted = rowPaste(0);
    // If Number does not parse, nothing is sent to the worksheet.
    const std::optional<double> row = parseNumber(s(textOf(QStringLiteral("Number"))));
    if (auto* worksheet = program().receiverOf<PipeLengthReceiver>(WindowId::Worksheet);
        worksheet && row) {
        // A row with no paste sends empty text.
        worksheet->receivePipeLength(static_cast<int>(*row),
                                     pasted ? QString::fromStdString(pasted->length) : QString());
    }
}

void Friction::pasteToGradient() {
    // Only a positive C factor is handed to the gradient window.
    if (fieldValue(this, QStringLiteral("C")) > 0) {
        if (auto* gradient = program().receiverOf<CFactorReceiver>(WindowId::Gradient)) {
            gradient->receiveCFactor(textOf(QStringLiteral("C")));
        }
    }
    showCaller(kModeGradient);
}

void Friction::pasteToSupply() {
    auto* supply = program().receiverOf<FrictionLossReceiver>(WindowId::Supply);
    // A false return from the supply window brings up a message, but the caller is still shown and
    // the window still closes.
    if (supply && !supply->receiveFrictionLoss(textOf(QStringLiteral("TotalLoss")))) {
        showError(q(kSupplyPasteFullMessage), q(kSupplyPasteFullTitle));
    }
    showCaller(kModeSupply);
}

void Friction::printCommand() {
    FrictionReportInput report;
    report.units = units();
    report.flow = s(textOf(QStringLiteral("Flow")));
    report.c = s(textOf(QStringLiteral("C")));
    report.totalLoss = s(textOf(QStringLiteral("TotalLoss")));
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        FrictionReportRow& r = report.rows[static_cast<std::size_t>(row)];
        const auto text = [this, row](const char* base) {
            return s(textOf(indexedName(QString::fromUtf8(base), row)));
        };
        r.dia = text("Dia");
        r.length = text("Length");
        r.tees = text("T");
        r.elbows = text("E");
        r.fortyFives = text("FF");
        r.checkValves = text("CV");
        r.totLength = text("TotLength");
        r.loss = text("Loss");
    }
    // The report prints the texts as displayed; the logo image goes in under the name "logo".
    ReportPrinter::print(program().platform(), this, buildFrictionReport(report),
                         {{QStringLiteral("logo"), program().logoImage()}});
}

void Friction::clearCommand() {
    const QString mode = logic();
    if (mode == kModeSupply) {
        // Supply mode restores its reference flow and the default option and C, keeping Flow tied
        // to the units.
        setText(QStringLiteral("Flow"), referenceFlow(units()));
        setTotalLoss(QStringLiteral("0"));
        calcLoss_->setChecked(true);
        setText(QStringLiteral("C"), QStringLiteral("120"));
    } else if (mode == kModeGradient) {
        if (const auto* gradient = program().receiverOf<CFactorReceiver>(WindowId::Gradient)) {
            // Gradient mode takes its flow back from the gradient window and leaves the measured
            // total loss as typed.
            setText(QStringLiteral("Flow"), gradient->gradientFlow());
        }
        setText(QStringLiteral("C"), QStringLiteral("120"));
    } else if (mode != kModeGrid && mode != kModeTree && mode != kModeHead) {
        // Only the stand-alone mode resets everything; Grid, Tree and Head keep the C and Flow set
        // by their caller.
        setText(QStringLiteral("C"), QStringLiteral("120"));
        setText(QStringLiteral("Flow"), QStringLiteral("0"));
        setTotalLoss(QStringLiteral("0"));
        calcLoss_->setChecked(true);
    }
    // Every mode zeroes all rows, and the results go through their setters so the columns are
    // reformatted.
    for (int row = 0; row < static_cast<int>(kFrictionRows); ++row) {
        for (const char* base : kEntryColumns) {
            setText(indexedName(QString::fromUtf8(base), row), QStringLiteral("0"));
        }
        setRowLoss(row, QStringLiteral("0"));
        setRowTotLength(row, QStringLiteral("0"));
    }
}

void Friction::exitCommand() {
    // Exit returns to the caller without handing anything back.
    showCaller(logic());
    closeWindow();
}

}  // namespace floquist
