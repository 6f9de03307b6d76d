/*
 * Qt window of the grid calculator. It lays out its frames and controls at fixed twip positions in
 * three columns, reads every control into a GridFieldTexts record, and passes that record to the
 * grid functions; it then writes back the texts, messages and focus they return. Field checks run
 * when a field is left, guarded by checking_, and outputs are reformatted as their text changes.
 * Calc&Dem runs calculation_ and marks the outputs current or out of date; Paste, To Network, Save
 * and Print consult that state through outputsCurrent and keptFields. Open, Clear and Exit reset
 * the results and file state: segments_, the balance line, fileTitle_ and fileEncoding_.
 */
#include "grid/GridCalcWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <filesystem>

#include "ui/BusyPointer.h"
#include "ui/FileSave.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "friction/FrictionWindow.h"
#include "grid/CTableWindow.h"
#include "grid/GridBalance.h"
#include "grid/GridFields.h"
#include "grid/GridFile.h"
#include "grid/GridReport.h"
#include "headcalc/HeadWindow.h"
#include "supplydemand/DemandWindow.h"
#include "network/NetworkWindow.h"

namespace floquist {

namespace {

using grid::GridField;
using grid::GridFieldTexts;

// ---- Layout, in twips ---------------------------------------------------------------------

constexpr double kMargin = 120;
// Positions and sizes are in twips for addFrame, addRow and the other add calls, and for
// setDesignSize.
constexpr double kGap = 120;           // between frames
constexpr double kFrameHeading = 300;  // frame top to its first row
constexpr double kRowPitch = 360;
constexpr double kFieldHeight = 300;
constexpr double kButtonHeight = 345;
constexpr double kInset = 120;  // frame edge to its controls
constexpr double kFrameWidth = 4800;
constexpr double kLabelWidth = 2940;
constexpr double kFieldWidth = 1320;
// Columns: A starts at 120, B at 120 + 4800 + 120 = 5040, and C at 5040 + 4920 = 9960. The window
// is 9960 + 3600 + 120 = 13680 wide.
constexpr double kColumnA = kMargin;
constexpr double kColumnB = kColumnA + kFrameWidth + kGap;
constexpr double kColumnC = kColumnB + kFrameWidth + kGap;
constexpr double kNarrowFrameWidth = 3600;
constexpr double kDesignWidth = kColumnC + kNarrowFrameWidth + kMargin;

// Height of a frame for a number of control rows: heading, rows and 60 of padding. Example: 6 rows
// give 300 + 2160 + 60 = 2520.
constexpr double frameHeight(int rows) {
    return kFrameHeading + rows * kRowPitch + 60;
}
// Top of a row within a frame that starts at frameTop; row 0 sits just under the heading.
constexpr double rowTop(double frameTop, int row) {
    return frameTop + kFrameHeading + row * kRowPitch;
}

constexpr double kDesignTop = kMargin;
// Each frame's top is the top of the frame above, plus that frame's height and a gap. The row
// counts here must match the rows each create function lays out: 6 for Design Data, 7 for Feed
// Main Data, 3 for Pipe Data and 5 for Demand Area.
constexpr double kGridTop = kDesignTop + frameHeight(6) + kGap;
constexpr double kFeedTop = kMargin;
constexpr double kPipeTop = kFeedTop + frameHeight(7) + kGap;
constexpr double kAreaTop = kPipeTop + frameHeight(3) + kGap;
constexpr double kDebugTop = kAreaTop + frameHeight(5) + kGap;
constexpr double kControlsTop = kMargin;
constexpr double kDemandTop = kControlsTop + frameHeight(6) + kGap;
// The balance line sits between the demand frame and the loss detail, with 60 above and below it.
// Its top is 2760 + 1800 + 60 = 4620, and the loss frame starts at 4620 + 900 + 60 = 5580.
constexpr double kBalanceTop = kDemandTop + frameHeight(4) + 60;
constexpr double kBalanceHeight = 900;
constexpr double kLossTop = kBalanceTop + kBalanceHeight + 60;
// Window height comes from column B: the debug frame's top 6960, plus 1440, plus the margin gives
// 8520. That also clears the 14-row grid frame, which ends at 8160.
constexpr double kDesignHeight = kDebugTop + frameHeight(3) + kMargin;

// Entry fields with a pale red background: the ones a user usually leaves to the program.
constexpr const char* kPaleFields[] = {"Kfactor",    "FL",     "HL",    "OH",   "Skew",
                                       "Iterations", "Factor", "IITER", "FITER"};

QString nameOf(GridField field) {
    return qs(grid::gridFieldName(field));
}

// The controls that are no input of the demand: its outputs, and `Table` (whether the results
// tables show).
const QSet<QString>& notInputs() {
    // Built once on first use. It is passed to watchInputs and fieldsState, so changes to these
    // controls do not count as input changes.
    static const QSet<QString> names = [] {
        // The tables' check box and To Network's choice of the whole floor describe no design.
        QSet<QString> set{QStringLiteral("Table"), QStringLiteral("WholeFloor")};
        for (const GridField output : grid::gridOutputs()) {
            set.insert(nameOf(output));
        }
        return set;
    }();
    return names;
}

}  // namespace

// The controls must exist before connectChecks, which finds them by type and name.
// resetDesignState writes the defaults before watchInputs starts, and the window opens with
// current outputs and no unsaved work.
GridCalc::GridCalc(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Grid, qs(grid::kGridWindowCaption), owner) {
    createControls();
    connectChecks();
    setDesignSize(kDesignWidth, kDesignHeight);
    resetDesignState();
    watchInputs(notInputs());
    markOutputsCurrent();
    markWorkKept();
}

// ---- Controls -----------------------------------------------------------------------------

EntryField* GridCalc::addRow(const QString& labelName, const QString& caption, const QString& field,
                             const QString& defaultText, double left, double top, double labelWidth,
                             double fieldWidth) {
    // The caption is lowered 30 twips to line up with the field's text, and the field starts 60
    // past the label's width.
    addLabel(labelName, caption, left, top + 30, labelWidth);
    EntryField* entry =
        addField(field, defaultText, left + labelWidth + 60, top, fieldWidth, kFieldHeight);
    entry->setAlignment(Qt::AlignCenter);
    return entry;
}

FeedMainRowTexts GridCalc::feedMainRow(int row) const {
    // Rows outside the feed main give empty texts here, and receiveFeedMainRow ignores them.
    if (row < 0 || row >= grid::kFeedRows) {
        return {};
    }
    return {captionOf(nameOf(grid::feedDia(row))), captionOf(nameOf(grid::feedLength(row)))};
}

void GridCalc::receiveFeedMainRow(int row, const FeedMainRowTexts& texts) {
    if (row < 0 || row >= grid::kFeedRows) {
        return;
    }
    setCaption(nameOf(grid::feedDia(row)), texts.dia);
    setCaption(nameOf(grid::feedLength(row)), texts.length);
}

// The K factor from the worksheet replaces the Kfactor text.
void GridCalc::receiveKFactor(const QString& kFactor) {
    setCaption(nameOf(GridField::Kfactor), kFactor);
}

// The average point reads AFlow and APres; the minimum point reads Flow and Pres.
CalculatedDemandSource::Texts GridCalc::calculatedDemand(bool average) const {
    return {captionOf(nameOf(average ? GridField::AFlow : GridField::Flow)),
            captionOf(nameOf(average ? GridField::APres : GridField::Pres))};
}

void GridCalc::createControls() {
    createDesignFrame();
    createGridFrame();
    createFeedFrame();
    createPipeFrame();
    createAreaFrame();
    createDebugFrame();
    createControlsFrame();
    createOutputFrames();
    for (const char* name : kPaleFields) {
        lineEdit(name)->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    }
    // Kfactor's double-click opens the worksheet.
    lineEdit(GridField::Kfactor)->installEventFilter(this);
}

void GridCalc::createDesignFrame() {
    const double top = kDesignTop;
    const double left = kColumnA + kInset;
    addFrame(QStringLiteral("Frame1"), QStringLiteral("Design Data"), kColumnA, top, kFrameWidth,
             frameHeight(6));
    // The button group makes the two design modes exclusive. A click goes through
    // selectDesignMode, which also zeroes the design fields.
    auto* modes = new QButtonGroup(this);
    QRadioButton* denArea = addOption(QStringLiteral("DenArea"), QStringLiteral("Density-Area"),
                                      left, rowTop(top, 0) + 30, 1560);
    QRadioButton* headsPres =
        addOption(QStringLiteral("HeadsMEHP"), QStringLiteral("# Heads-Pres."), left + 1620,
                  rowTop(top, 0) + 30, 1800);
    modes->addButton(denArea);
    modes->addButton(headsPres);
    connect(denArea, &QRadioButton::clicked, this, [this] { selectDesignMode(false); });
    connect(headsPres, &QRadioButton::clicked, this, [this] { selectDesignMode(true); });
    // Buttons are raised 15 twips so that the 345-twip button sits about centred on a 300-twip
    // field row.
    connect(addButton(QStringLiteral("Command1"), QStringLiteral("Con&vert"), left + 3480,
                      rowTop(top, 0) - 15, 1080, kButtonHeight),
            &QPushButton::clicked, this, &GridCalc::convertCommand);
    const struct {
        const char* label;
        const char* caption;
        const char* field;
    } rows[] = {{"Label1", "Density (gpm/sq. ft.)", "Den"},
                {"Label2", "Area (sq. ft.)", "Area"},
                {"Label3", "# of Heads", "Heads"},
                {"Label31", "MEH Pressure (psi)", "MEHP"},
                {"Label32", "Kfactor (gpm/psi^.5)", "Kfactor"}};
    // Row 0 holds the mode options and Convert, so the fields start at row 1.
    int row = 1;
    for (const auto& r : rows) {
        addRow(QString::fromUtf8(r.label), QString::fromUtf8(r.caption), QString::fromUtf8(r.field),
               QStringLiteral("0"), left, rowTop(top, row++), kLabelWidth, kFieldWidth);
    }
}

void GridCalc::createGridFrame() {
    const double top = kGridTop;
    const double left = kColumnA + kInset;
    // Sized for the twelve field rows and the two check boxes below them.
    addFrame(QStringLiteral("Frame2"), QStringLiteral("Grid Data"), kColumnA, top, kFrameWidth,
             frameHeight(14));
    const struct {
        const char* label;
        const char* caption;
        const char* field;
        const char* defaultText;
    } rows[] = {{"Label4", "# of Branch Lines", "BL", "0"},
                {"Label10", "# of Heads per Line", "HBL", "0"},
                {"Label5", "Head Spacing (ft.)", "HdSp", "0"},
                {"Label6", "Line Spacing (ft.)", "LineSp", "0"},
                {"Label7", "Branch Line Dia. (in.)", "BLDia", "0"},
                {"Label8", "Near Main Dia. (in.)", "NMDia", "0"},
                {"Label9", "Far Main Dia. (in.)", "FMDia", "0"},
                {"Label36", "Riser Nipple Dia. (in.)", "NipDia", "0"},
                {"Label35", "Riser Nipple Len. (ft.)", "NipLength", "0"},
                {"Label11", "Feed Location", "Location", "1"},
                {"Label16", "Elevation (ft.)", "Elev", "0"},
                {"Label17", "Roof Slope (deg.)", "Slope", "0"}};
    int row = 0;
    for (const auto& r : rows) {
        addRow(QString::fromUtf8(r.label), QString::fromUtf8(r.caption), QString::fromUtf8(r.field),
               QString::fromUtf8(r.defaultText), left, rowTop(top, row++), kLabelWidth,
               kFieldWidth);
    }
    addCheck(QStringLiteral("SlopeDirection"), QStringLiteral("Slope along Branch Line"), left,
             rowTop(top, row++) + 30, 3600);
    addCheck(QStringLiteral("Outrigger"), QStringLiteral("Check if Outriggers"), left,
             rowTop(top, row) + 30, 3600);
}

void GridCalc::createFeedFrame() {
    const double top = kFeedTop;
    const double left = kColumnB + kInset;
    const double diaLeft = left + 900;
    const double lengthLeft = diaLeft + kFieldWidth + 480;
    addFrame(QStringLiteral("Frame3"), QStringLiteral("Feed Main Data"), kColumnB, top, kFrameWidth,
             frameHeight(7));
    connect(addButton(QStringLiteral("LengthCalc"), QStringLiteral("&Length Calc"), left,
                      rowTop(top, 0) - 15, 1560, kButtonHeight),
            &QPushButton::clicked, this, &GridCalc::lengthCalcCommand);
    addLabel(QStringLiteral("Label45"), QStringLiteral("Dia(in.)"), diaLeft, rowTop(top, 1) + 30,
             kFieldWidth)
        ->setAlignment(Qt::AlignCenter);
    addLabel(QStringLiteral("Label44"), QStringLiteral("Len(ft.)"), lengthLeft, rowTop(top, 1) + 30,
             kFieldWidth)
        ->setAlignment(Qt::AlignCenter);
    // Row 0 holds Length Calc and row 1 the column headings, so feed row i sits at row i + 2.
    for (int i = 0; i < grid::kFeedRows; ++i) {
        const double y = rowTop(top, i + 2);
        addLabel(QStringLiteral("Label%1").arg(50 + i), QString::number(i + 1), left + 120, y + 30,
                 420);
        // Field names come from grid::feedDia and grid::feedLength. connectChecks finds them as
        // "<base>(<row>)".
        addField(nameOf(grid::feedDia(i)), QStringLiteral("0"), diaLeft, y, kFieldWidth,
                 kFieldHeight)
            ->setAlignment(Qt::AlignCenter);
        addField(nameOf(grid::feedLength(i)), QStringLiteral("0"), lengthLeft, y, kFieldWidth,
                 kFieldHeight)
            ->setAlignment(Qt::AlignCenter);
    }
}

void GridCalc::createPipeFrame() {
    const double top = kPipeTop;
    const double left = kColumnB + kInset;
    const double fieldLeft = left + 1320;
    addFrame(QStringLiteral("Frame5"), QStringLiteral("Pipe Data"), kColumnB, top, kFrameWidth,
             frameHeight(3));
    addLabel(QStringLiteral("Label13"), QStringLiteral("Schedule"), left, rowTop(top, 0) + 30,
             1200);
    const struct {
        const char* name;
        const char* caption;
        PipeConversion conversion;
        double left;
        double width;
    } buttons[] = {{"Nominal", "Nominal", PipeConversion::Nominal, fieldLeft, 1080},
                   {"Forty", "40", PipeConversion::Schedule40, fieldLeft + 1140, 780},
                   {"Ten", "10", PipeConversion::Schedule10, fieldLeft + 1980, 780}};
    for (const auto& b : buttons) {
        // Copied out so that each button's lambda holds its own conversion by value.
        const PipeConversion conversion = b.conversion;
        connect(addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption), b.left,
                          rowTop(top, 0) - 15, b.width, kButtonHeight),
                &QPushButton::clicked, this, [this, conversion] { scheduleCommand(conversion); });
    }
    // The C factor defaults to 120. Thresh below is the diameter from which the Schedule 10 button
    // rewrites.
    addRow(QStringLiteral("Label14"), QStringLiteral("C factor"), QStringLiteral("Cfactor"),
           QStringLiteral("120"), left, rowTop(top, 1), 1260, 1080);
    addLabel(QStringLiteral("Label15"), QStringLiteral(">/="), left + 720, rowTop(top, 2) + 30,
             540);
    addField(QStringLiteral("Thresh"), QStringLiteral("0"), fieldLeft, rowTop(top, 2), 1080,
             kFieldHeight)
        ->setAlignment(Qt::AlignCenter);
    addLabel(QStringLiteral("Label12"), QStringLiteral("in."), fieldLeft + 1140,
             rowTop(top, 2) + 30, 780);
}

void GridCalc::createAreaFrame() {
    const double top = kAreaTop;
    const double left = kColumnB + kInset;
    addFrame(QStringLiteral("Frame7"), QStringLiteral("Demand Area"), kColumnB, top, kFrameWidth,
             frameHeight(5));
    addLabel(QStringLiteral("Label18"), QStringLiteral("Shape Factor"), left, rowTop(top, 0) + 30,
             1260);
    auto* shapes = new QButtonGroup(this);
    const char* captions[] = {"1.0", "1.2", "1.4", "2.0"};
    // Option names come from grid::kShapeOptions in caption order, so the i-th caption belongs to
    // the i-th option.
    for (int i = 0; i < 4; ++i) {
        shapes->addButton(addOption(nameOf(grid::kShapeOptions[i]), QString::fromUtf8(captions[i]),
                                    left + 1440 + i * 780, rowTop(top, 0) + 30, 760));
    }
    const struct {
        const char* label;
        const char* caption;
        const char* field;
    } rows[] = {{"Label19", "Full Lines Flowing", "FL"},
                {"Label20", "Heads per Full Line", "HL"},
                {"Label21", "Heads on Odd Line", "OH"},
                {"Label22", "Skew Calculation", "Skew"}};
    int row = 1;
    for (const auto& r : rows) {
        addRow(QString::fromUtf8(r.label), QString::fromUtf8(r.caption), QString::fromUtf8(r.field),
               QStringLiteral("0"), left, rowTop(top, row++), kLabelWidth, kFieldWidth);
    }
}

void GridCalc::createDebugFrame() {
    const double top = kDebugTop;
    const double left = kColumnB + kInset;
    addFrame(QStringLiteral("Frame8"), QStringLiteral("Debug Options"), kColumnB, top, kFrameWidth,
             frameHeight(3));
    auto* options = new QButtonGroup(this);
    const char* captions[] = {"Final Calc", "Data Input", "Data Output"};
    // Side by side, each option clear of the next.
    const double optionLeft[] = {0, 1440, 2940};
    const double optionWidth[] = {1380, 1440, 1560};
    for (int i = 0; i < 3; ++i) {
        options->addButton(addOption(nameOf(grid::kDebugOptions[i]), QString::fromUtf8(captions[i]),
                                     left + optionLeft[i], rowTop(top, 0) + 30, optionWidth[i]));
    }
    // Defaults: 15 iterations, tuning factor 20, and 3 and 4 for IITER and FITER.
    addRow(QStringLiteral("Label23"), QStringLiteral("Iterations"), QStringLiteral("Iterations"),
           QStringLiteral("15"), left, rowTop(top, 1), 960, 720);
    addRow(QStringLiteral("Label24"), QStringLiteral("Tuning"), QStringLiteral("Factor"),
           QStringLiteral("20"), left + 2280, rowTop(top, 1), 900, 720);
    addLabel(QStringLiteral("Label25"), QStringLiteral("  ITER"), left, rowTop(top, 2) + 30, 900);
    addRow(QStringLiteral("Label26"), QStringLiteral("K"), QStringLiteral("IITER"),
           QStringLiteral("3"), left + 1020, rowTop(top, 2), 240, 720);
    addRow(QStringLiteral("Label27"), QStringLiteral("HF"), QStringLiteral("FITER"),
           QStringLiteral("4"), left + 2280, rowTop(top, 2), 900, 720);
}

void GridCalc::createControlsFrame() {
    const double top = kControlsTop;
    const double left = kColumnC + kInset;
    addFrame(QStringLiteral("Frame9"), QStringLiteral("Controls"), kColumnC, top, kNarrowFrameWidth,
             frameHeight(6));
    const struct {
        const char* name;
        const char* caption;
        // Each button calls its command through a pointer to a member function.
        void (GridCalc::*command)();
    } buttons[] = {
        {"cmdCalcArea", "Calc&Area", &GridCalc::calcAreaCommand},
        {"Calc", "Calc&Dem", &GridCalc::calcCommand},
        {"Paste", "&Paste", &GridCalc::pasteCommand},
        {"Print", "Prin&t", &GridCalc::printCommand},
        {"cmdOpen", "&Open", &GridCalc::openCommand},
        {"cmdSave", "&Save", &GridCalc::saveCommand},
        {"Clear", "Clea&r", &GridCalc::clearCommand},
        {"Exit", "E&xit", &GridCalc::exitCommand},
    };
    constexpr double kButtonWidth = 1620;
    constexpr double kButtonPitch = 420;
    // Buttons go two to a row. Even indexes are on the left, odd ones 1740 to the right, and each
    // pair is one 420 pitch lower. Example: Print, index 3, is in the right column of the second
    // row.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const double x = left + static_cast<double>(i % 2) * (kButtonWidth + 120);
        const double y = top + kFrameHeading + static_cast<double>(i / 2) * kButtonPitch;
        QPushButton* button =
            addButton(QString::fromUtf8(buttons[i].name), QString::fromUtf8(buttons[i].caption), x,
                      y, kButtonWidth, kButtonHeight + 30);
        connect(button, &QPushButton::clicked, this, buttons[i].command);
    }
    control(QStringLiteral("cmdCalcArea"))
        ->setStyleSheet(QStringLiteral("background-color: #00C000;"));
    // The fifth row: the tables check box, and the way to the exact network.
    const double lastRow = top + kFrameHeading + 4 * kButtonPitch;
    // Show Table sits 20 below, and Whole floor 285 below, the top of the fifth row, stacked
    // beside To Network.
    addCheck(QStringLiteral("Table"), QStringLiteral("Show Table"), left, lastRow + 20,
             kButtonWidth);
    addCheck(QStringLiteral("WholeFloor"), QStringLiteral("Whole floor"), left, lastRow + 285,
             kButtonWidth)
        ->setToolTip(QStringLiteral("To Network sends every line and head of the floor, and the "
                                    "network calculator searches for the most demanding area"));
    connect(addButton(QStringLiteral("ToNetwork"), QStringLiteral("To &Network"),
                      left + kButtonWidth + 120, lastRow, kButtonWidth, kButtonHeight + 30),
            &QPushButton::clicked, this, &GridCalc::toNetworkCommand);
}

void GridCalc::createOutputFrames() {
    const double left = kColumnC + kInset;
    const struct Output {
        const char* label;
        const char* caption;
        const char* field;
    } demand[] = {{"Label28", "Min Flow", "Flow"},
                  {"Label29", "Min Pres", "Pres"},
                  {"Label30", "Avg Flow", "AFlow"},
                  {"Label33", "Avg Pres", "APres"}},
      loss[] = {{"Label34", "Head", "HPres"},
                {"Label37", "Line", "LPres"},
                {"Label38", "Main", "GPres"},
                {"Label39", "Feed", "FeedPres"},
                {"Label40", "Elevation", "EPres"}};
    // Lays out one frame of read-only outputs, with a caption and a field per row; each field
    // shows 0 until something writes it.
    const auto addOutputs = [&](const char* frame, const char* caption, double top,
                                const Output* rows, int count) {
        addFrame(QString::fromUtf8(frame), QString::fromUtf8(caption), kColumnC, top,
                 kNarrowFrameWidth, frameHeight(count));
        for (int i = 0; i < count; ++i) {
            addLabel(QString::fromUtf8(rows[i].label), QString::fromUtf8(rows[i].caption), left,
                     rowTop(top, i) + 30, 1500);
            OutputField* output = addOutput(QString::fromUtf8(rows[i].field), QString(),
                                            left + 1560, rowTop(top, i), 1680, kFieldHeight);
            output->setAlignment(Qt::AlignCenter);
            // Results are read, not typed: black on grey rather than the pale disabled text.
            output->setStyleSheet(
                QStringLiteral("QLineEdit:disabled { color: black; background: #EEEEEE; }"));
            output->setText(QStringLiteral("0"));
        }
    };
    addOutputs("Frame6", "Demand (gpm/psi)", kDemandTop, demand, 4);
    // The line under the demand says how the result stands to the exact balance; it may run
    // to several lines, and the loss detail moves down to make room.
    balance_ = addGrowingText(QStringLiteral("Balance"), kColumnC, kBalanceTop, kNarrowFrameWidth,
                              kBalanceHeight);
    addOutputs("Frame4", "Loss Detail (psi)", kLossTop, loss, 5);
}

void GridCalc::connectChecks() {
    // Each entry field is checked when it is left, so this must run after every control is made.
    for (EntryField* field : findChildren<EntryField*>()) {
        const QString name = field->objectName();
        if (name.startsWith(QLatin1String("txtFeed"))) {
            // A feed field's base is its name up to "(", so leaving any row checks that whole
            // column.
            const QString base = name.left(name.indexOf('('));
            connect(field, &EntryField::left, this, [this, base] { checkFeedColumn(base); });
        } else {
            connect(field, &EntryField::left, this, [this, name] { checkSingleField(name); });
        }
    }
    // Entering a feed field selects its whole column.
    for (const char* base : {"txtFeedDia", "txtFeedLength"}) {
        QList<EntryField*> column;
        for (int row = 0; row < grid::kFeedRows; ++row) {
            column << findChild<EntryField*>(QStringLiteral("%1(%2)").arg(base).arg(row));
        }
        selectAsColumn(column);
    }
    // An output is reformatted whenever its text changes, whether a calculation, a file or a reset
    // wrote it.
    for (const GridField output : grid::gridOutputs()) {
        connect(lineEdit(output), &QLineEdit::textChanged, this,
                [this, output] { reformatOutput(output); });
    }
}

// ---- Fields -------------------------------------------------------------------------------

QLineEdit* GridCalc::lineEdit(std::string_view name) const {
    return child<QLineEdit>(qs(name));
}

QLineEdit* GridCalc::lineEdit(GridField field) const {
    return child<QLineEdit>(nameOf(field));
}

void GridCalc::setText(GridField field, const std::string& text) {
    // Fields without a matching line edit are skipped.
    if (QLineEdit* edit = lineEdit(field)) {
        edit->setText(QString::fromStdString(text));
    }
}

UnitSystem GridCalc::windowUnits() const {
    // Units follow the Label1 caption: English when it reads the English density caption,
    // International for any other text.
    return captionOf(QStringLiteral("Label1")) == qs(grid::kEnglishDensityCaption)
               ? UnitSystem::English
               : UnitSystem::International;
}

// The record's fields are the window's controls of the same names (grid::gridFieldName): line
// edits, and option buttons and check boxes as "1" or "0".
GridFieldTexts GridCalc::fields() const {
    // Reads every grid field. Option buttons and check boxes give their checked state, every other
    // field its text.
    GridFieldTexts texts;
    for (const GridField field : grid::allGridFields()) {
        if (grid::isGridOption(field)) {
            texts.setChecked(field, child<QAbstractButton>(nameOf(field))->isChecked());
        } else {
            texts[field] = lineEdit(field)->text().toStdString();
        }
    }
    return texts;
}

void GridCalc::setFields(const GridFieldTexts& texts) {
    for (const GridField field : grid::allGridFields()) {
        QWidget* w = control(nameOf(field));
        if (auto* option = qobject_cast<QRadioButton*>(w)) {
            // Selecting one option of a group clears the others.
            if (texts.checked(field)) {
                option->setChecked(true);
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->setChecked(texts.checked(field));
        } else {
            setText(field, texts[field]);
        }
    }
    // After every load, the pair the selected mode does not use is disabled.
    enableDesignPair();
}

void GridCalc::enableDesignPair() {
    const bool headsPressure = child<QRadioButton>(nameOf(GridField::HeadsMEHP))->isChecked();
    for (const GridField field : {GridField::Den, GridField::Area}) {
        lineEdit(field)->setEnabled(!headsPressure);
    }
    for (const GridField field : {GridField::Heads, GridField::MEHP}) {
        lineEdit(field)->setEnabled(headsPressure);
    }
}

// ---- Field checks -------------------------------------------------------------------------

bool GridCalc::checkBox(QLineEdit* field) {
    // The field's object name chooses the check. The message shows first, the corrected text is
    // written even when the check fails, and then a failing field takes back the focus. The result
    // is true only when there is no message.
    const std::string text = field->text().toStdString();
    const grid::GridFieldCheck check =
        grid::checkGridField(field->objectName().toStdString(), text, windowUnits());
    if (check.message) {
        showError(qs(*check.message), qs(grid::kGridErrorTitle));
    }
    if (check.text != text) {
        field->setText(QString::fromStdString(check.text));
    }
    if (check.message) {
        field->setFocus();
        return false;
    }
    return true;
}

void GridCalc::checkSingleField(const QString& name) {
    // checking_ keeps a check from starting while another is still running; checkFeedColumn holds
    // it for all rows at once.
    if (checking_) {
        return;
    }
    checking_ = true;
    checkBox(lineEdit(name.toStdString()));
    checking_ = false;
}

void GridCalc::checkFeedColumn(const QString& base) {
    if (checking_) {
        return;
    }
    checking_ = true;
    // Every row is checked, so several messages may show, and the focus ends on the last failing
    // row.
    for (int row = 0; row < grid::kFeedRows; ++row) {
        checkBox(lineEdit(QStringLiteral("%1(%2)").arg(base).arg(row).toStdString()));
    }
    checking_ = false;
}

void GridCalc::reformatOutput(GridField output) {
    // setText below emits textChanged, which calls this slot again; reformatting_ stops that
    // second pass.
    if (reformatting_) {
        return;
    }
    reformatting_ = true;
    QLineEdit* field = lineEdit(output);
    const std::string text = field->text().toStdString();
    const std::string shown = grid::gridOutputText(output, text, windowUnits());
    if (shown != text) {
        field->setText(QString::fromStdString(shown));
    }
    reformatting_ = false;
}

// ---- Commands -----------------------------------------------------------------------------

void GridCalc::showMessages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        showError(qs(message), qs(grid::kGridErrorTitle));
    }
}

void GridCalc::focusField(const std::string& name) {
    if (QLineEdit* field = lineEdit(name)) {
        field->setFocus();
    }
}

void GridCalc::applyCommand(const grid::GridCommandResult& result) {
    // Texts are written before the messages show, and the focus moves only when there is a
    // message.
    for (const auto& [field, text] : result.changed) {
        setText(field, text);
    }
    showMessages(result.messages);
    if (!result.messages.empty()) {
        focusField(result.focusField);
    }
}

void GridCalc::selectDesignMode(bool headsPressure) {
    // Checking one mode unchecks the other through the button group. Heads, Kfactor, MEHP, Den and
    // Area are all set to 0, so a mode change starts the design pair from nothing.
    child<QRadioButton>(nameOf(headsPressure ? GridField::HeadsMEHP : GridField::DenArea))
        ->setChecked(true);
    for (const GridField field :
         {GridField::Heads, GridField::Kfactor, GridField::MEHP, GridField::Den, GridField::Area}) {
        setText(field, "0");
    }
    enableDesignPair();
}

// Each command reads the units and the fields fresh from the controls.
void GridCalc::convertCommand() {
    applyCommand(grid::convertDesign(windowUnits(), fields()));
}

void GridCalc::calcAreaCommand() {
    applyCommand(grid::calcArea(windowUnits(), fields()));
}

void GridCalc::scheduleCommand(PipeConversion conversion) {
    applyCommand(grid::convertSchedule(windowUnits(), fields(), conversion));
}

void GridCalc::calcCommand() {
    const GridFieldTexts texts = fields();
    // An unreadable field stops Calc&Dem before the calculation runs, and the focus goes to that
    // field.
    if (const auto unreadable = grid::firstUnreadableField(
            texts, {GridField::Skew, GridField::IITER, GridField::FITER})) {
        showError(qs(unreadable->message), qs(grid::kGridErrorTitle));
        focusField(unreadable->name);
        return;
    }
    grid::GridDemandResult result;
    {
        // The busy pointer covers only the calculation.
        const BusyPointer busy;
        result = calculation_(windowUnits(), texts);
    }
    // Results are written under QuietInputs, with the messages shown before the fields change.
    const QuietInputs quiet(*this);
    showMessages(result.messages);
    for (const auto& [field, text] : result.changed) {
        setText(field, text);
    }
    // Only a completed run makes the outputs current. Any stop leaves them out of date, and then
    // Paste and To Network stop after recalculating.
    if (result.status == grid::GridDemandStatus::Completed) {
        markOutputsCurrent();
    } else {
        markOutputsOutOfDate();
    }
    if (!result.focusField.empty()) {
        focusField(result.focusField);
    }
    using Status = grid::GridDemandStatus;
    // Tables fill for a completed run and for the StoppedDataIn and StoppedDataOut states. The
    // balance line changes only on completion, and shows red when a balance exists but has not
    // settled.
    if (result.status == Status::Completed || result.status == Status::StoppedDataIn ||
        result.status == Status::StoppedDataOut) {
        fillTables(result);
    }
    if (result.status == Status::Completed) {
        setBalanceLine(result.balance ? qs(result.balance->text) : QString(),
                       !result.balance || result.balance->settled);
    }
}

void GridCalc::setBalanceLine(const QString& text, bool settled) {
    // An empty style sheet restores the default colour; a line that has not settled shows in dark
    // red.
    balance_->setStyleSheet(settled ? QString() : QStringLiteral("color: #C00000;"));
    balance_->showText(text);
}

void GridCalc::fillTables(grid::GridDemandResult& result) {
    // The segments are kept for the report even when there is no tables window.
    segments_ = result.segments;
    auto* tables = program().windowAs<CTable>(WindowId::GridTables);
    if (!tables) {
        return;
    }
    const bool show = findChild<QCheckBox*>(QStringLiteral("Table"))->isChecked();
    // result.matrix is moved into the tables, which is why result is taken by non-const reference;
    // its matrix is not to be read afterwards.
    tables->fill(windowUnits(), result.segments, std::move(result.matrix), show);
    // While the tables show, this window hides behind them.
    if (show) {
        hide();
    }
}

// Outputs that no longer describe the design are calculated first; when that stops with a
// message, nothing is pasted.
void GridCalc::pasteCommand() {
    // Without a demand window nothing is pasted or recalculated.
    auto* demand = program().windowAs<Demand>(WindowId::Demand);
    if (!demand) {
        return;
    }
    if (!outputsCurrent()) {
        calcCommand();
        if (!outputsCurrent()) {
            return;
        }
    }
    // Values are read from the controls' captions by name.
    const auto text = [this](const char* name) {
        return captionOf(QString::fromUtf8(name)).toStdString();
    };
    const data::DesignDemandTexts design{.Den = text("Den"),
                                         .Area = text("Area"),
                                         .Flow = text("Flow"),
                                         .Pres = text("Pres"),
                                         .Elev = text("Elev")};
    // This window hides before the demand window receives the texts.
    hide();
    demand->receive(design);
}

void GridCalc::toNetworkCommand() {
    // Stale outputs are recalculated before the network window is looked up, so a failing run
    // stops here with its messages.
    if (!outputsCurrent()) {
        calcCommand();
        if (!outputsCurrent()) {
            return;
        }
    }
    auto* window = program().windowAs<NetworkWindow>(WindowId::Network);
    if (!window) {
        return;
    }
    // Example: with file a.grd the caption is "grid design a.grd", and the title is "Network of
    // the grid design a.grd", or "Floor of the grid design a.grd" with Whole floor checked.
    const QString caption = fileTitle_.isEmpty() ? QStringLiteral("grid design")
                                                 : QStringLiteral("grid design %1").arg(fileTitle_);
    const bool wholeFloor = findChild<QCheckBox*>(QStringLiteral("WholeFloor"))->isChecked();
    const std::string title = (wholeFloor ? QStringLiteral("Floor of the %1")
                                          : QStringLiteral("Network of the %1"))
                                  .arg(caption)
                                  .toStdString();
    // Both are built from the current field texts and give nullopt when the design fails its
    // checks; then nothing opens and this window stays.
    const std::optional<network::Network> design =
        wholeFloor ? grid::gridFloorNetwork(windowUnits(), fields(), title)
                   : grid::gridDesignNetwork(windowUnits(), fields(), title);
    // This window hides only when the network window accepts the network.
    if (design && window->openNetwork(*design, NetworkWindow::Opener::Grid, caption)) {
        hide();
    }
}

GridFieldTexts GridCalc::keptFields() const {
    // When the outputs are out of date they are replaced by the design defaults, so saving and
    // printing never carry the results of an earlier design.
    GridFieldTexts texts = fields();
    if (!outputsCurrent()) {
        const GridFieldTexts design = grid::designGridFields();
        for (const GridField output : grid::gridOutputs()) {
            texts[output] = design[output];
        }
    }
    return texts;
}

QString GridCalc::inputsState() const {
    return fieldsState(notInputs());
}

void GridCalc::clearOutputs() {
    // Every output shows 0, and the results that went with them are dropped.
    for (const GridField output : grid::gridOutputs()) {
        setText(output, "0");
    }
    forgetResults();
}

void GridCalc::forgetResults() {
    // Drops the segments, clears the balance line and closes any tables, so nothing of the last
    // calculation stays.
    segments_.clear();
    setBalanceLine(QString(), true);
    if (auto* tables = program().windowAs<CTable>(WindowId::GridTables)) {
        tables->closeTables();
    }
}

grid::GridReportInput GridCalc::reportInput() const {
    grid::GridReportInput input;
    input.units = windowUnits();
    // The report gets the kept fields, the last segments and the balance line as shown.
    input.fields = keptFields();
    input.fileTitle = fileTitle_.toStdString();
    input.segments = segments_;
    input.balanceLine = balance_->text().toStdString();
    return input;
}

void GridCalc::printCommand() {
    // The report can place the program's logo under the name logo.
    const ReportPrinter::Pictures pictures{{QStringLiteral("logo"), program().logoImage()}};
    ReportPrinter::print(program().platform(), this, grid::buildGridReport(reportInput()),
                         pictures);
}

void GridCalc::openCommand() {
    // The window is disabled while the file dialog is open. An empty path means no file was
    // chosen.
    setEnabled(false);
    const QString path = program().platform().openFileName(this, QStringLiteral("Open Grid"),
                                                           qs(grid::kGridFileFilter));
    setEnabled(true);
    if (path.isEmpty()) {
        return;
    }
    // The file is read for the window's units. On failure nothing has been touched yet, so the
    // message's promise that no field changed holds.
    const grid::GridFileReadResult file = grid::readGridFile(toPath(path), windowUnits());
    if (!file.ok()) {
        showError(QString::fromStdString(*file.error) +
                      QStringLiteral("\n\nThe file was not opened; no field was changed."),
                  qs(grid::kGridErrorTitle));
        return;
    }
    {
        const QuietInputs quiet(*this);
        // Selecting a design mode resets the design fields, which the file's values then set.
        if (file.fields.checked(GridField::DenArea)) {
            selectDesignMode(false);
        } else if (file.fields.checked(GridField::HeadsMEHP)) {
            selectDesignMode(true);
        }
        // openedGridFields takes both the current texts and the file's texts, and its result sets
        // every control.
        setFields(grid::openedGridFields(fields(), file.fields));
        // The results of the design shown before are not this design's.
        forgetResults();
    }
    // The file's outputs count as current, and the opened work counts as unchanged.
    markOutputsCurrent();
    markWorkKept();
    // The file's encoding is kept so that a later save writes the same encoding.
    fileEncoding_ = file.encoding;
    fileTitle_ = QFileInfo(path).fileName();
    setWindowTitle(qs(grid::kGridWindowCaption) + QStringLiteral(" - ") +
                   QFileInfo(path).absoluteFilePath());
    // Values the reader refused are reported once the window shows the file.
    showRefusedFileValues(path, file.problems, file.fileUnits, windowUnits(),
                          qs(grid::kGridErrorTitle));
}

void GridCalc::saveCommand() {
    saveThroughDialog(
        program().platform(), this,
        {.dialogTitle = QStringLiteral("Save Grid"),
         .filter = qs(grid::kGridFileFilter),
         .errorTitle = qs(grid::kGridErrorTitle),
         .checkFields =
             [this] {
                 // Save refuses an unreadable field, names it and focuses it. Only Skew is passed
                 // to this check, against Calc&Dem's three.
                 const auto unreadable = grid::firstUnreadableField(fields(), {GridField::Skew});
                 if (unreadable) {
                     showError(qs(unreadable->message), qs(grid::kGridErrorTitle));
                     focusField(unreadable->name);
                 }
                 return !unreadable;
             },
         .write =
             [this](const QString& path) {
                 // Written through keptFields, so stale outputs are saved as the design defaults.
                 return grid::writeGridFile(toPath(path), windowUnits(), keptFields(),
                                            fileEncoding_);
             },
         .written =
             [this](const QString& fullPath) {
                 fileTitle_ = QFileInfo(fullPath).fileName();
                 setWindowTitle(qs(grid::kGridWindowCaption) + QStringLiteral(" - ") + fullPath);
                 markWorkKept();
             }});
}

void GridCalc::clearCommand() {
    {
        const QuietInputs quiet(*this);
        // clearedGridFields takes the current texts, so it decides what each control keeps. The
        // results and tables go as well.
        setFields(grid::clearedGridFields(fields()));
        forgetResults();
    }
    markOutputsCurrent();
    markWorkKept();
    // A cleared design is saved as UTF-8 again.
    fileEncoding_ = TextEncoding::Utf8;
}

void GridCalc::resetDesignState() {
    // The window goes back to its designed defaults under QuietInputs, with no file, no results
    // and an empty balance line.
    const QuietInputs quiet(*this);
    const GridFieldTexts design = grid::designGridFields();
    setFields(design);
    // Captions go back to English, and the riser nipple captions are set afterwards so that these
    // are the ones shown.
    applyUnitCaptions(program(), windowName(WindowId::Grid), UnitSystem::English);
    setCaption(QStringLiteral("Label36"), QStringLiteral("Riser Nipple Dia. (in.)"));
    setCaption(QStringLiteral("Label35"), QStringLiteral("Riser Nipple Len. (ft.)"));
    setWindowTitle(designCaption());
    setBalanceLine(QString(), true);
    segments_.clear();
    fileTitle_.clear();
    fileEncoding_ = TextEncoding::Utf8;
    markOutputsCurrent();
    markWorkKept();
}

void GridCalc::exitCommand() {
    hide();
    // The tables and the layout describe the calculation being discarded (when they were
    // never made, there is nothing to close).
    if (auto* tables = qobject_cast<CTable*>(program().madeWindow(WindowId::GridTables))) {
        tables->closeTables();
    }
    if (ToolWindow* layout = program().madeWindow(WindowId::GridLayout)) {
        layout->hide();
    }
    // The design returns to its defaults, and the demand window, if there is one, is told the
    // calculator closed.
    resetDesignState();
    if (auto* demand = program().windowAs<Demand>(WindowId::Demand)) {
        demand->calculatorClosed();
    }
}

// ---- Hand-offs ----------------------------------------------------------------------------

void GridCalc::lengthCalcCommand() {
    if (auto* friction = program().windowAs<Friction>(WindowId::Friction)) {
        // The friction window opens for the feed mains with this window's units, its C factor and
        // its current Min Flow text.
        friction->openForFeedMains(windowName(WindowId::Grid), windowUnits(),
                                   captionOf(QStringLiteral("Cfactor")),
                                   captionOf(QStringLiteral("Flow")));
    }
}

void GridCalc::openKFactorWorksheet() {
    if (auto* worksheet = program().windowAs<Head>(WindowId::Worksheet)) {
        // This window hides only when the worksheet exists; the worksheet gets the current K
        // factor.
        hide();
        worksheet->openForKFactor(QStringLiteral("Grid"), windowUnits(),
                                  captionOf(QStringLiteral("Kfactor")));
    }
}

bool GridCalc::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on Kfactor opens the worksheet and is consumed; every other event goes to the
    // base filter.
    if (event->type() == QEvent::MouseButtonDblClick && watched == lineEdit(GridField::Kfactor)) {
        openKFactorWorksheet();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

}  // namespace floquist
