/*
 * Qt window of the tree calculator: it lays out frames of labelled fields in twips, reads them
 * into a TreeFields record, hands the record to the tree commands and writes back the texts each
 * result returns. Entry fields are checked by the tree field rules when left, a whole column at a
 * time, and output fields are reformatted whenever their text changes, guarded by the
 * reformatting_ flag. Outputs carry a current or out-of-date mark, so Paste and To Network
 * recalculate first when the design has changed, and the kept fields used by Print and Save
 * replace stale outputs with design texts. The Demand, Friction, Head and Network windows receive
 * values through it, and some hand values back.
 */
#include "tree/TreeCalcWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <filesystem>
#include <optional>

#include "core/FieldRule.h"
#include "ui/FileSave.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "friction/FrictionWindow.h"
#include "headcalc/HeadWindow.h"
#include "supplydemand/DemandWindow.h"
#include "tree/TreeArea.h"
#include "tree/TreeDemand.h"
#include "tree/TreeFile.h"
#include "tree/TreeNetwork.h"
#include "tree/TreeReport.h"
#include "network/NetworkWindow.h"

namespace floquist {

namespace {

using tree::TreeColumn;
using tree::TreeField;
using tree::TreeFields;

// Background of the Kfactor field and the area outputs.
const QString kPaleRed = QStringLiteral("background-color: rgb(255, 192, 192);");
// Background of the Calc&Area button.
const QString kGreen = QStringLiteral("background-color: rgb(128, 255, 128);");

// ---- Layout, in twips ---------------------------------------------------------------------

constexpr double kFieldHeight = 285;
constexpr double kRowPitch = 360;     // a labelled field
constexpr double kColumnPitch = 330;  // a row of the pipe columns
constexpr double kDesignWidth = 13200;
// The balance check's lines run the window's width below the frames, above the buttons.
constexpr double kBalanceTop = 6960;
constexpr double kBalanceHeight = 2100;
// The controls frame starts 60 twips below the balance line's area.
constexpr double kControlsTop = kBalanceTop + kBalanceHeight + 60;
constexpr double kToNetworkWidth = 1440;
// The window height is the controls frame's top plus 840 twips, which covers the frame's 720-twip
// height.
constexpr double kDesignHeight = kControlsTop + 840;

// The caption of row i of a pipe column: "1" to "9", then "0".
QString rowCaption(std::size_t i) {
    // E.g. row 9 gives (9 + 1) % 10 = 0, and rows 0 to 8 give 1 to 9.
    return QString::number((i + 1) % 10);
}

// The control name of a field.
QString nameOf(TreeField field) {
    return qs(tree::treeFieldName(field));
}

// A labelled entry field of a frame: label name and caption, field.
struct LabelledField {
    const char* label;
    const char* caption;
    TreeField field;
};

// The controls that describe no design: the outputs, and To Network's choice of the whole
// floor.
const QSet<QString>& notInputs() {
    // Built once, on first use; watchInputs and inputsState skip the names in this set.
    static const QSet<QString> names = [] {
        QSet<QString> set{QStringLiteral("WholeFloor")};
        for (const TreeField field : tree::treeOutputFields()) {
            set.insert(nameOf(field));
        }
        return set;
    }();
    return names;
}

}  // namespace

// Controls must exist before connectChecks finds them by name, and the outputs and work are marked
// current and kept only after the inputs are watched.
TreeCalc::TreeCalc(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Tree, QStringLiteral("Tree Calculator"), owner) {
    createControls();
    connectChecks();
    setDesignSize(kDesignWidth, kDesignHeight);
    watchInputs(notInputs());
    markOutputsCurrent();
    markWorkKept();
}

// ---- Controls -----------------------------------------------------------------------------

void TreeCalc::createControls() {
    createDesignFrame();
    createTreeFrame();
    createBranchFrames();
    createFeedFrame();
    createPipeFrame();
    createAreaFrame();
    createOutputFrames();
    createButtons();
    // Starts in density mode, with Den and Area enabled and Heads and MEHP disabled.
    setModeEnables(false);
}

void TreeCalc::createDesignFrame() {
    QGroupBox* frame =
        addFrame(QStringLiteral("Frame1"), QStringLiteral("Design Data"), 120, 120, 3600, 2900);
    // Density-Area is the default mode.
    addOption(qs(tree::kDensityModeName), QStringLiteral("Density-Area"), 120, 270, 1560, 255,
              frame)
        ->setChecked(true);
    addOption(qs(tree::kHeadsModeName), QStringLiteral("# Heads-Pres."), 1800, 270, 1680, 255,
              frame);
    const LabelledField rows[] = {
        {"Label46", "Density (gpm/sq. ft.)", TreeField::Den},
        {"Label45", "Area (sq. ft.)", TreeField::Area},
        {"Label44", "# of Heads", TreeField::Heads},
        {"Label43", "MEHP Pres (psi)", TreeField::MEHP},
        {"Label42", "Kfactor (gpm/psi^.5)", TreeField::Kfactor},
    };
    double top = 720;
    for (const LabelledField& row : rows) {
        addLabel(qs(row.label), qs(row.caption), 240, top + 30, 2100);
        // Each field starts at "0"; its label sits 30 twips lower, and rows step by kRowPitch.
        addField(nameOf(row.field), QStringLiteral("0"), 2400, top, 1080, kFieldHeight);
        top += kRowPitch;
    }
    lineEdit(TreeField::Kfactor)->setStyleSheet(kPaleRed);
    // The filter lets a double click on Kfactor open the head worksheet.
    lineEdit(TreeField::Kfactor)->installEventFilter(this);
    // Convert sits below the last row.
    connect(addButton(QStringLiteral("Command1"), QStringLiteral("Con&vert"), 2400, top + 30, 1080,
                      345),
            &QPushButton::clicked, this, &TreeCalc::convertCommand);
}

void TreeCalc::createTreeFrame() {
    addFrame(QStringLiteral("Frame2"), QStringLiteral("Tree Data"), 120, 3120, 3600, 3780);
    const LabelledField rows[] = {
        {"Label5", "Head Spacing (ft.)", TreeField::HdSp},
        {"Label6", "Line Spacing (ft.)", TreeField::LineSp},
        {"Label40", "Riser Dia (in.)", TreeField::NipDia},
        {"Label41", "Riser Len (ft.)", TreeField::NipLength},
        {"Label16", "Elevation (ft.)", TreeField::Elev},
        {"Label160(1)", "Roof Slope (deg.)", TreeField::Slope},
    };
    double top = 3420;
    for (const LabelledField& row : rows) {
        addLabel(qs(row.label), qs(row.caption), 240, top + 30, 2100);
        addField(nameOf(row.field), QStringLiteral("0"), 2400, top, 1080, kFieldHeight);
        top += kRowPitch;
    }
    // The slope check box sits 60 twips below the last row.
    addCheck(qs(tree::kSlopeDirectionName), QStringLiteral("Slope along Branch Line"), 240,
             top + 60, 3300);
}

void TreeCalc::createBranchFrames() {
    struct Column {
        const char* label;
        const char* caption;
        TreeColumn column;
        double left;
        double width;
    };
    // Each frame holds two columns of kBranchRows fields, with row captions at its left.
    const struct {
        const char* frame;
        const char* caption;
        double left;
        Column columns[2];
    } frames[] = {
        {"Frame3",
         "Branch Data",
         3840,
         {{"Label3", "Long   (in.)", TreeColumn::LongBranchDia, 4200, 1080},
          {"Label34", "Short   (in.)", TreeColumn::ShortBranchDia, 5400, 1080}}},
        {"Frame5",
         "Cross Data",
         6720,
         {{"Label25", "Dia    (in.)", TreeColumn::CrossDia, 7080, 1080},
          {"Label35", "#", TreeColumn::CrossNo, 8280, 780}}},
    };
    for (const auto& f : frames) {
        addFrame(qs(f.frame), qs(f.caption), f.left, 120, 2760, 4080);
        for (std::size_t i = 0; i < tree::kBranchRows; ++i) {
            // Row labels are named after the frame and row index, e.g. Frame3Row(0).
            addLabel(QStringLiteral("%1Row(%2)").arg(qs(f.frame)).arg(i), rowCaption(i),
                     f.left + 120, 690 + static_cast<double>(i) * kColumnPitch, 240);
        }
        for (const Column& c : f.columns) {
            addLabel(qs(c.label), qs(c.caption), c.left, 360, c.width);
            for (std::size_t i = 0; i < tree::kBranchRows; ++i) {
                addField(nameOf(tree::treeCell(c.column, i)), QStringLiteral("0"), c.left,
                         660 + static_cast<double>(i) * kColumnPitch, c.width, 300);
            }
        }
    }
}

FeedMainRowTexts TreeCalc::feedMainRow(int row) const {
    // Rows out of range give empty texts.
    if (row < 0 || row >= static_cast<int>(tree::kFeedRows)) {
        return {};
    }
    const auto i = static_cast<std::size_t>(row);
    return {captionOf(nameOf(tree::treeCell(TreeColumn::FeedDia, i))),
            captionOf(nameOf(tree::treeCell(TreeColumn::FeedLength, i)))};
}

void TreeCalc::receiveFeedMainRow(int row, const FeedMainRowTexts& texts) {
    // Rows out of range are ignored.
    if (row < 0 || row >= static_cast<int>(tree::kFeedRows)) {
        return;
    }
    const auto i = static_cast<std::size_t>(row);
    setCaption(nameOf(tree::treeCell(TreeColumn::FeedDia, i)), texts.dia);
    setCaption(nameOf(tree::treeCell(TreeColumn::FeedLength, i)), texts.length);
}

void TreeCalc::receiveKFactor(const QString& kFactor) {
    setCaption(nameOf(TreeField::Kfactor), kFactor);
}

CalculatedDemandSource::Texts TreeCalc::calculatedDemand(bool average) const {
    // Gives the Avg point when `average` is set, otherwise the Min point.
    return {captionOf(nameOf(average ? TreeField::AFlow : TreeField::Flow)),
            captionOf(nameOf(average ? TreeField::APres : TreeField::Pres))};
}

void TreeCalc::createFeedFrame() {
    addFrame(QStringLiteral("Frame8"), QStringLiteral("Feed Main Data"), 3840, 4320, 2760, 2580);
    addLabel(QStringLiteral("Label48"), QStringLiteral("Dia(in.)"), 4200, 4560, 1080);
    addLabel(QStringLiteral("Label49"), QStringLiteral("Len(ft.)"), 5400, 4560, 1080);
    for (std::size_t i = 0; i < tree::kFeedRows; ++i) {
        const double top = 4800 + static_cast<double>(i) * kColumnPitch;
        // Feed rows are captioned 1 upward, unlike the branch rows' 1 to 9 and 0.
        addLabel(QStringLiteral("Frame8Row(%1)").arg(i), QString::number(i + 1), 3960, top + 30,
                 240);
        addField(nameOf(tree::treeCell(TreeColumn::FeedDia, i)), QStringLiteral("0"), 4200, top,
                 1080, 300);
        addField(nameOf(tree::treeCell(TreeColumn::FeedLength, i)), QStringLiteral("0"), 5400, top,
                 1080, 300);
    }
    // Below the fifth row with a gap, inside the frame.
    connect(addButton(QStringLiteral("LengthCalc"), QStringLiteral("&Length Calc"), 4200, 6480,
                      2280, 330),
            &QPushButton::clicked, this, &TreeCalc::lengthCalcCommand);
}

void TreeCalc::createPipeFrame() {
    addFrame(QStringLiteral("Frame9"), QStringLiteral("Pipe Data"), 6720, 4320, 2760, 2580);
    addLabel(QStringLiteral("Label1"), QStringLiteral("C factor"), 6840, 4650, 1200);
    // C factor starts at 120, unlike the other fields, which start at 0.
    addField(nameOf(TreeField::Cfactor), QStringLiteral("120"), 8160, 4620, 1080, kFieldHeight);
    addLabel(QStringLiteral("Label2"), QStringLiteral("Schedule"), 6840, 5070, 2400);
    const struct {
        const char* name;
        const char* caption;
        double left;
        double width;
        PipeConversion conversion;
    } buttons[] = {{"Nominal", "Nominal", 6840, 1020, PipeConversion::Nominal},
                   {"Forty", "40", 7920, 600, PipeConversion::Schedule40},
                   {"Ten", "10", 8580, 600, PipeConversion::Schedule10}};
    for (const auto& b : buttons) {
        // The conversion is copied so that each button's lambda holds its own value.
        const PipeConversion conversion = b.conversion;
        connect(addButton(qs(b.name), qs(b.caption), b.left, 5370, b.width, 345),
                &QPushButton::clicked, this, [this, conversion] { scheduleCommand(conversion); });
    }
    addLabel(QStringLiteral("Label4"), QStringLiteral(">/="), 6840, 5970, 480);
    addField(nameOf(TreeField::Thresh), QStringLiteral("0"), 7380, 5940, 900, kFieldHeight);
    addLabel(QStringLiteral("Label31"), QStringLiteral("in."), 8400, 5970, 600);
}

void TreeCalc::createAreaFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame7"), QStringLiteral("Demand Area Detail"),
                                9600, 120, 3480, 2280);
    addLabel(QStringLiteral("Label28"), QStringLiteral("Shape Factor"), 9720, 390, 3000);
    const char* captions[] = {"1.0", "1.2", "1.4", "2.0"};
    // Shape options are laid out 810 twips apart, with captions in the order of kShapeOptionNames.
    for (std::size_t i = 0; i < tree::kShapeOptionNames.size(); ++i) {
        addOption(qs(tree::kShapeOptionNames[i]), qs(captions[i]),
                  120 + static_cast<double>(i) * 810, 600, 780, 255, frame);
    }
    // The first shape option is the default.
    findChild<QRadioButton*>(qs(tree::kShapeOptionNames[0]))->setChecked(true);
    const LabelledField rows[] = {{"Label37", "Full Lines Flowing", TreeField::FL},
                                  {"Label26", "Heads per Full Line", TreeField::HL},
                                  {"Label27", "Heads on Odd Line", TreeField::OH}};
    double top = 1140;
    for (const LabelledField& row : rows) {
        addLabel(qs(row.label), qs(row.caption), 9720, top + 30, 2160);
        addField(nameOf(row.field), QStringLiteral("0"), 11880, top, 1080, kFieldHeight)
            ->setStyleSheet(kPaleRed);
        top += kRowPitch;
    }
}

void TreeCalc::createOutputFrames() {
    const struct {
        const char* frame;
        const char* caption;
        double top;
        LabelledField rows[5];
        std::size_t count;
    } frames[] = {
        {"Frame4",
         "Loss Detail (psi)",
         2520,
         {{"HPresLabel", "Head", TreeField::HPres},
          {"LPresLabel", "Line", TreeField::LPres},
          {"CPresLabel", "Cross", TreeField::CPres},
          {"FPresLabel", "Feed", TreeField::FPres},
          {"EPresLabel", "Elev", TreeField::EPres}},
         5},
        {"Frame6",
         "Demand (gpm/psi)",
         4620,
         {{"FlowLabel", "Min Flow", TreeField::Flow},
          {"PresLabel", "Min Pres", TreeField::Pres},
          {"AFlowLabel", "Avg Flow", TreeField::AFlow},
          {"APresLabel", "Avg Pres", TreeField::APres}},
         4},
    };
    for (const auto& f : frames) {
        // The frame's height fits its rows, e.g. five rows give 300 + 5 × 330 + 180 = 2130 twips.
        addFrame(qs(f.frame), qs(f.caption), 9600, f.top, 3480,
                 300 + static_cast<double>(f.count) * kColumnPitch + 180);
        for (std::size_t i = 0; i < f.count; ++i) {
            const double top = f.top + 300 + static_cast<double>(i) * kColumnPitch;
            addLabel(qs(f.rows[i].label), qs(f.rows[i].caption), 9720, top + 30, 1800);
            // Every output starts at "0".
            addOutput(nameOf(f.rows[i].field), QString(), 11880, top, 1080, 300)
                ->setText(QStringLiteral("0"));
        }
    }
    // The balance line leaves room at its right for the way to the exact network.
    balance_ = addLabel(QStringLiteral("Balance"), QString(), 120, kBalanceTop,
                        12960 - kToNetworkWidth - 120, kBalanceHeight);
    // To Network sits at the right end of the balance line's row, with Whole floor below it.
    connect(addButton(QStringLiteral("ToNetwork"), QStringLiteral("To &Network"),
                      13080 - kToNetworkWidth, kBalanceTop, kToNetworkWidth, 375),
            &QPushButton::clicked, this, &TreeCalc::toNetworkCommand);
    addCheck(QStringLiteral("WholeFloor"), QStringLiteral("Whole floor"), 13080 - kToNetworkWidth,
             kBalanceTop + 450, kToNetworkWidth)
        ->setToolTip(QStringLiteral("To Network sends every line and head of the floor, and the "
                                    "network calculator searches for the most demanding area"));
    // The balance text wraps inside its fixed-height label, starting at the top left.
    balance_->setWordWrap(true);
    balance_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TreeCalc::createButtons() {
    addFrame(QStringLiteral("Frame10"), QStringLiteral("Controls"), 120, kControlsTop, 12960, 720);
    const struct {
        const char* name;
        const char* caption;
        void (TreeCalc::*command)();
    } buttons[] = {
        {"cmdCalcArea", "Calc&Area", &TreeCalc::calcAreaCommand},
        {"cmdCalc", "Calc&Dem", &TreeCalc::calcDemandCommand},
        {"Paste", "&Paste", &TreeCalc::pasteCommand},
        {"cmdPrint", "Prin&t", &TreeCalc::printCommand},
        {"cmdOpen", "&Open", &TreeCalc::openCommand},
        {"cmdSave", "&Save", &TreeCalc::saveCommand},
        {"cmdClear", "Clea&r", &TreeCalc::clearCommand},
        {"Exit", "E&xit", &TreeCalc::exitCommand},
    };
    // Buttons step 1590 twips: a 1440-twip width plus a 150-twip gap.
    double left = 300;
    for (const auto& b : buttons) {
        QPushButton* button =
            addButton(qs(b.name), qs(b.caption), left, kControlsTop + 240, 1440, 375);
        connect(button, &QPushButton::clicked, this, b.command);
        left += 1590;
    }
    control(QStringLiteral("cmdCalcArea"))->setStyleSheet(kGreen);
}

void TreeCalc::connectChecks() {
    // Groups the entry fields by column so that each column's fields can be selected together.
    QMap<TreeColumn, QList<EntryField*>> columns;
    for (const TreeField field : tree::treeEntryFields()) {
        auto* entry = findChild<EntryField*>(nameOf(field));
        // Every entry field runs its check when it is left.
        connect(entry, &EntryField::left, this, [this, field] { checkFieldLeft(field); });
        if (const std::optional<TreeColumn> column = tree::columnOf(field)) {
            columns[*column] << entry;
        }
    }
    // Entering a field of a column selects the whole column.
    for (const QList<EntryField*>& column : std::as_const(columns)) {
        selectAsColumn(column);
    }
    for (const TreeField field : tree::treeOutputFields()) {
        // Outputs are reformatted on every text change, including texts written by commands.
        connect(lineEdit(field), &QLineEdit::textChanged, this,
                [this, field] { reformatOutput(field); });
    }
    // The mode options act on click only, so a setChecked call from code does not switch the mode.
    connect(findChild<QRadioButton*>(qs(tree::kDensityModeName)), &QRadioButton::clicked, this,
            [this] { selectMode(false); });
    connect(findChild<QRadioButton*>(qs(tree::kHeadsModeName)), &QRadioButton::clicked, this,
            [this] { selectMode(true); });
}

// ---- Fields -------------------------------------------------------------------------------

QLineEdit* TreeCalc::lineEdit(TreeField field) const {
    return child<QLineEdit>(nameOf(field));
}

void TreeCalc::setText(TreeField field, const std::string& text) {
    if (QLineEdit* edit = lineEdit(field)) {
        edit->setText(QString::fromStdString(text));
    }
}

UnitSystem TreeCalc::windowUnits() const {
    // The units follow the caption of the density label.
    return tree::treeUnits(captionOf(QStringLiteral("Label46")).toStdString());
}

TreeFields TreeCalc::fields() const {
    TreeFields record;
    record.units = windowUnits();
    // Every field's text is taken as shown, outputs included.
    for (const TreeField field : tree::allTreeFields()) {
        record.texts[field] = lineEdit(field)->text().toStdString();
    }
    record.headsMode = findChild<QRadioButton*>(qs(tree::kHeadsModeName))->isChecked();
    // The last checked shape option wins; with none checked, the record keeps its default shape.
    for (std::size_t i = 0; i < tree::kShapeOptionNames.size(); ++i) {
        if (findChild<QRadioButton*>(qs(tree::kShapeOptionNames[i]))->isChecked()) {
            record.shape = static_cast<tree::AreaShape>(i);
        }
    }
    record.slopeAlongBranch = findChild<QCheckBox*>(qs(tree::kSlopeDirectionName))->isChecked();
    return record;
}

// The record's texts are already as the fields show them: outputs are not reformatted again.
void TreeCalc::setFields(const TreeFields& record) {
    // Writes run with reformatting_ set, so the textChanged handler leaves the outputs as written.
    reformatting_ = true;
    for (const TreeField field : tree::allTreeFields()) {
        setText(field, record.texts[field]);
    }
    reformatting_ = false;
    // setChecked emits no clicked signal, so selectMode is not triggered; setModeEnables brings
    // the enables and headsMode_ in line with the record.
    findChild<QRadioButton*>(qs(record.headsMode ? tree::kHeadsModeName : tree::kDensityModeName))
        ->setChecked(true);
    setModeEnables(record.headsMode);
    findChild<QRadioButton*>(qs(tree::kShapeOptionNames[static_cast<std::size_t>(record.shape)]))
        ->setChecked(true);
    findChild<QCheckBox*>(qs(tree::kSlopeDirectionName))->setChecked(record.slopeAlongBranch);
}

TreeFields TreeCalc::keptFields() const {
    TreeFields record = fields();
    // Out-of-date outputs are replaced by the design texts, so Print and Save keep no outputs that
    // no longer describe the inputs.
    if (!outputsCurrent()) {
        for (const TreeField field : tree::treeOutputFields()) {
            record.texts[field] = std::string(tree::designText(field));
        }
    }
    return record;
}

QString TreeCalc::inputsState() const {
    return fieldsState(notInputs());
}

void TreeCalc::clearOutputs() {
    for (const TreeField field : tree::treeOutputFields()) {
        setText(field, "0");
    }
}

void TreeCalc::showSettledFields(const TreeFields& record) {
    {
        // Fields are written inside the QuietInputs scope, and the current and kept marks are set
        // only after the scope ends.
        const QuietInputs quiet(*this);
        setFields(record);
    }
    markOutputsCurrent();
    markWorkKept();
}

void TreeCalc::setModeEnables(bool headsMode) {
    // headsMode_ records the mode the enables show, and selectMode compares against it.
    headsMode_ = headsMode;
    for (const TreeField field : {TreeField::Den, TreeField::Area}) {
        lineEdit(field)->setEnabled(!headsMode);
    }
    for (const TreeField field : {TreeField::Heads, TreeField::MEHP}) {
        lineEdit(field)->setEnabled(headsMode);
    }
}

// Leaving a row of a pipe column checks every row of the column.
void TreeCalc::checkFieldLeft(TreeField left) {
    // Calls made while a check is running, as from the text and focus changes below, return at
    // once.
    if (checking_) {
        return;
    }
    // Fields without a rule are not checked.
    const std::optional<tree::TreeFieldRule> rule = tree::treeFieldRule(left, windowUnits());
    if (!rule) {
        return;
    }
    checking_ = true;
    const std::optional<TreeColumn> column = tree::columnOf(left);
    // A field outside any column is checked on its own, as a single row.
    const std::size_t rows = column ? tree::columnRows(*column) : 1;
    for (std::size_t i = 0; i < rows; ++i) {
        QLineEdit* field = lineEdit(column ? tree::treeCell(*column, i) : left);
        const std::string text = field->text().toStdString();
        // checkField can return a changed text, which is written back even when the value is
        // refused.
        const FieldCheck check = checkField(rule->rule, text);
        if (check.verdict == FieldVerdict::Refused) {
            showError(qs(rule->rule.message), qs(rule->title));
        }
        if (check.text != text) {
            field->setText(QString::fromStdString(check.text));
        }
        // Focus goes back to a refused field after its message.
        if (check.verdict == FieldVerdict::Refused) {
            field->setFocus();
        }
    }
    checking_ = false;
}

void TreeCalc::reformatOutput(TreeField output) {
    // The setText below fires textChanged again; the flag stops that call from recursing.
    if (reformatting_) {
        return;
    }
    reformatting_ = true;
    QLineEdit* field = lineEdit(output);
    const std::string text = field->text().toStdString();
    // shownOutput gives the display form for the units, and the field is written only when that
    // form differs.
    const std::string shown = tree::shownOutput(output, text, windowUnits());
    if (shown != text) {
        field->setText(QString::fromStdString(shown));
    }
    reformatting_ = false;
}

bool TreeCalc::apply(const tree::TreeCommandResult& result) {
    // Writes are applied before any message is shown, so the fields already show what the command
    // left.
    for (const auto& [field, text] : result.writes) {
        setText(field, text);
    }
    if (result.message) {
        showError(QString::fromStdString(result.message->text),
                  QString::fromStdString(result.message->title));
    }
    // True when the command succeeded.
    return result.ok();
}

// ---- Commands -----------------------------------------------------------------------------

void TreeCalc::selectMode(bool headsMode) {
    if (headsMode == headsMode_) {
        return;  // the option was already selected: nothing typed is discarded
    }
    // The click has already checked the new option, so fields() passes the new mode to switchMode.
    setModeEnables(headsMode);
    apply(tree::switchMode(fields(), headsMode));
}

void TreeCalc::convertCommand() {
    apply(tree::convertDesign(fields()));
}

void TreeCalc::scheduleCommand(PipeConversion conversion) {
    apply(tree::convertSchedule(fields(), conversion));
}

void TreeCalc::calcAreaCommand() {
    apply(tree::calculateArea(fields()));
}

void TreeCalc::calcDemandCommand() {
    bool calculated = false;
    std::optional<BalanceCheck> balance;
    {
        // The result is applied inside the QuietInputs scope; the outputs are marked current only
        // when the command succeeded.
        const QuietInputs quiet(*this);
        const tree::TreeCommandResult result = tree::calculateDemand(fields());
        balance = result.balance;
        calculated = apply(result);
    }
    if (calculated) {
        markOutputsCurrent();
    } else {
        markOutputsOutOfDate();
    }
    // With no balance check the line is cleared and shown in the normal color; an unsettled check
    // is shown in dark red.
    setBalanceLine(balance ? qs(balance->text) : QString(), !balance || balance->settled);
}

void TreeCalc::setBalanceLine(const QString& text, bool settled) {
    balance_->setText(text);
    balance_->setStyleSheet(settled ? QString() : QStringLiteral("color: #C00000;"));
}

// Outputs that no longer describe the design are calculated first; when that stops with a
// message, nothing is pasted.
void TreeCalc::pasteCommand() {
    if (!outputsCurrent()) {
        calcDemandCommand();
        if (!outputsCurrent()) {
            return;
        }
    }
    // The window hides even when no Demand window exists to receive the texts.
    hide();
    if (auto* demand = program().windowAs<Demand>(WindowId::Demand)) {
        const auto text = [this](TreeField field) { return lineEdit(field)->text().toStdString(); };
        // Sends the density, area, Min flow, Min pressure and elevation texts as shown.
        demand->receive(data::DesignDemandTexts{.Den = text(TreeField::Den),
                                                .Area = text(TreeField::Area),
                                                .Flow = text(TreeField::Flow),
                                                .Pres = text(TreeField::Pres),
                                                .Elev = text(TreeField::Elev)});
    }
}

void TreeCalc::printCommand() {
    // The report is built from the kept fields and includes the balance line's text.
    const ReportPrinter::Pictures pictures{{QStringLiteral("logo"), program().logoImage()}};
    ReportPrinter::print(program().platform(), this,
                         tree::buildTreeReport(keptFields(), fileTitle_.toStdString(),
                                               balance_->text().toStdString()),
                         pictures);
}

void TreeCalc::openCommand() {
    // The window is disabled while the file dialog is open.
    setEnabled(false);
    const QString path = program().platform().openFileName(this, QStringLiteral("Open Tree File"),
                                                           qs(tree::kTreeFileFilter));
    setEnabled(true);
    if (path.isEmpty()) {
        return;
    }
    const tree::TreeFileReadResult file = tree::readTreeFile(toPath(path), windowUnits());
    // A failed read leaves every field as it was.
    if (!file.ok()) {
        showError(QString::fromStdString(*file.error) +
                      QStringLiteral("\n\nThe file was not opened; no field was changed."),
                  qs(tree::kTreeErrorTitle));
        return;
    }
    // Loaded fields count as current and kept, and the balance line is cleared because it
    // described the previous design.
    showSettledFields(file.fields);
    setBalanceLine(QString(), true);
    fileEncoding_ = file.encoding;
    fileTitle_ = QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("Tree Calculator - ") + QFileInfo(path).absoluteFilePath());
    // Values the reader refused are reported after loading, together with the file's units and the
    // window's units.
    showRefusedFileValues(path, file.problems, file.fileUnits, windowUnits(),
                          qs(tree::kTreeErrorTitle));
}

void TreeCalc::saveCommand() {
    saveThroughDialog(program().platform(), this,
                      {.dialogTitle = QStringLiteral("Save Tree File"),
                       .filter = qs(tree::kTreeFileFilter),
                       .errorTitle = qs(tree::kTreeErrorTitle),
                       .write =
                           [this](const QString& path) {
                               // Saves the kept fields in the encoding the file was opened with,
                               // or UTF-8 after Clear or a reset.
                               return tree::writeTreeFile(toPath(path), keptFields(),
                                                          fileEncoding_);
                           },
                       .written =
                           [this](const QString& fullPath) {
                               fileTitle_ = QFileInfo(fullPath).fileName();
                               setWindowTitle(QStringLiteral("Tree Calculator - ") + fullPath);
                               // Only a successful write marks the work kept and retitles the
                               // window.
                               markWorkKept();
                           }});
}

void TreeCalc::clearCommand() {
    // The cleared record is derived from the current fields, and the encoding goes back to UTF-8.
    showSettledFields(tree::clearedFields(fields()));
    setBalanceLine(QString(), true);
    fileEncoding_ = TextEncoding::Utf8;
}

void TreeCalc::resetDesignState() {
    const QuietInputs quiet(*this);
    // Resets to the English design record and captions; the riser captions are set again after
    // applyUnitCaptions.
    setFields(tree::designTreeFields(UnitSystem::English));
    applyUnitCaptions(program(), windowName(WindowId::Tree), UnitSystem::English);
    setCaption(QStringLiteral("Label40"), QStringLiteral("Riser Dia (in.)"));
    setCaption(QStringLiteral("Label41"), QStringLiteral("Riser Len (ft.)"));
    setWindowTitle(designCaption());
    setBalanceLine(QString(), true);
    fileTitle_.clear();
    fileEncoding_ = TextEncoding::Utf8;
    markOutputsCurrent();
    markWorkKept();
}

void TreeCalc::exitCommand() {
    hide();
    auto* demand = program().windowAs<Demand>(WindowId::Demand);
    if (demand) {
        demand->showAndFocus();
    }
    // The Demand window is shown before the reset and is told of the close only after it.
    resetDesignState();
    if (demand) {
        demand->calculatorClosed();
    }
}

void TreeCalc::lengthCalcCommand() {
    auto* friction = program().windowAs<Friction>(WindowId::Friction);
    // Without a Friction window nothing happens.
    if (!friction) {
        return;
    }
    // The Friction window gets the C factor and Min flow texts as shown.
    friction->openForFeedMains(windowName(WindowId::Tree), windowUnits(),
                               lineEdit(TreeField::Cfactor)->text(),
                               lineEdit(TreeField::Flow)->text());
}

void TreeCalc::toNetworkCommand() {
    if (!outputsCurrent()) {
        calcDemandCommand();
        if (!outputsCurrent()) {
            return;
        }
    }
    auto* window = program().windowAs<NetworkWindow>(WindowId::Network);
    if (!window) {
        return;
    }
    // E.g. fileTitle_ "a.tre" gives "tree design a.tre" and, without Whole floor, the title
    // "Network of the tree design a.tre".
    const QString caption = fileTitle_.isEmpty() ? QStringLiteral("tree design")
                                                 : QStringLiteral("tree design %1").arg(fileTitle_);
    const bool wholeFloor = findChild<QCheckBox*>(QStringLiteral("WholeFloor"))->isChecked();
    const std::string title = (wholeFloor ? QStringLiteral("Floor of the %1")
                                          : QStringLiteral("Network of the %1"))
                                  .arg(caption)
                                  .toStdString();
    // With Whole floor checked, every line and head of the floor is sent; otherwise only the
    // design's network is.
    const network::Network design = wholeFloor ? tree::treeFloorNetwork(fields(), title)
                                               : tree::treeDesignNetwork(fields(), title);
    // The window hides only when the network window accepts the design.
    if (window->openNetwork(design, NetworkWindow::Opener::Tree, caption)) {
        hide();
    }
}

// The worksheet does the rest of the hand-off and shows this window again on Paste or Exit.
void TreeCalc::openKFactorWorksheet() {
    if (auto* worksheet = program().windowAs<Head>(WindowId::Worksheet)) {
        hide();
        worksheet->openForKFactor(QStringLiteral("Tree"), windowUnits(),
                                  lineEdit(TreeField::Kfactor)->text());
    }
}

bool TreeCalc::eventFilter(QObject* watched, QEvent* event) {
    // A double click on Kfactor is consumed and opens the worksheet; every other event goes to the
    // base filter.
    if (event->type() == QEvent::MouseButtonDblClick && watched == lineEdit(TreeField::Kfactor)) {
        openKFactorWorksheet();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

}  // namespace floquist
