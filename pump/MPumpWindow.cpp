/*
 * A pump-rating window: it lays out the rated speed and pipe diameters, then three tests of point
 * rows in columns (flow, suction, discharge, speed, two adjusted outputs, notes), and works only
 * through these text boxes, found again by the names pump::controlName gives them. Calc gathers
 * every box into a PumpFileData record, hands it to pump::calculatePumps and writes the adjusted
 * texts back; open, save, clear and print move the same record between boxes and files or reports.
 * Field checks run when a box loses focus, guarded by checking_, and adjusted boxes reformat
 * themselves, guarded by reformatting_. The unit system is never stored: it is read back from
 * Label1's caption. fileEncoding_ carries an opened file's encoding into later saves.
 */
#include "pump/MPumpWindow.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/NumberFormat.h"
#include "graph/PlotFields.h"
#include "ui/DoubleQuotes.h"
#include "ui/FileSave.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "flowtest/DischargeWindow.h"
#include "pump/PumpCalc.h"
#include "pump/PumpFile.h"
#include "pump/PumpReport.h"

namespace floquist {

namespace {

using pump::PumpColumn;

// The title is built with an explicit length, so the string view does not need a terminating null.
const QString kErrorTitle = QString::fromUtf8(pump::kPumpErrorTitle.data(),
                                              static_cast<qsizetype>(pump::kPumpErrorTitle.size()));
// windowUnits compares Label1's caption with this text, and any other caption means International
// units.
const QString kEnglishFlowCaption = QStringLiteral("Flow (gpm)");
const QString kNotesCaption = QStringLiteral("Additional Notes (Pitot,  etc.)");

// ---- Layout, in twips ---------------------------------------------------------------------

constexpr double kMargin = 120;
constexpr double kFieldHeight = 285;
constexpr double kRowPitch = 300;      // one point row of a test
constexpr double kColumnPitch = 1080;  // one number column of a test
constexpr double kColumnWidth = 1020;
constexpr double kNotesWidth = 3480;
constexpr double kFirstTestTop = 660;
constexpr double kTestPitch = 2760;      // from one test's title row to the next one's
constexpr double kHeadingOffset = 360;   // title row to column headings
constexpr double kFirstRowOffset = 630;  // title row to row 0
// Buttons sit right of six number columns and the notes column: 120 + 6 * 1080 + 3480 + 240 =
// 10320 twips.
constexpr double kButtonLeft = kMargin + 6 * kColumnPitch + kNotesWidth + 240;
constexpr double kButtonWidth = 1200;
constexpr double kButtonHeight = 375;
constexpr double kButtonPitch = 480;
// 10320 + 1200 + 120 = 11640 twips wide; the height below is 660 + 3 * 2760 - 60 = 8880.
constexpr double kDesignWidth = kButtonLeft + kButtonWidth + kMargin;
constexpr double kDesignHeight = kFirstTestTop + 3 * kTestPitch - 60;

// The columns of a test from left to right, with the names of their heading labels for the
// first, second and third test and the heading's design caption.
struct ColumnLayout {
    PumpColumn column;
    // Indexed by test number, 0 to 2.
    std::array<const char*, pump::kTestCount> label;
    // Null for Notes; createTest puts kNotesCaption there.
    const char* caption;
};

// A column's position in this array is its index for columnLeft, so Notes, at index 6, starts at
// 120 + 6 * 1080 = 6600 twips.
constexpr std::array<ColumnLayout, 7> kColumnLayout = {{
    {PumpColumn::Flow, {"Label1", "Label12", "Label17"}, "Flow (gpm)"},
    {PumpColumn::SuctionPressure, {"Label2", "Label11", "Label16"}, "Suc (psi)"},
    {PumpColumn::DischargePressure, {"Label23", "Label24", "Label25"}, "Dis (psi)"},
    {PumpColumn::Speed, {"Label3", "Label10", "Label15"}, "Rpms"},
    {PumpColumn::AdjustedFlow, {"Label4", "Label9", "Label14"}, "Flow (gpm)"},
    {PumpColumn::AdjustedPressure, {"Label5", "Label8", "Label13"}, "Pres (psi)"},
    {PumpColumn::Notes, {"Label20", "Label21", "Label22"}, nullptr},
}};

// The boxes a user types readings into and that the field checks cover.
constexpr std::array<PumpColumn, 4> kCheckedColumns = {
    PumpColumn::Flow, PumpColumn::SuctionPressure, PumpColumn::DischargePressure,
    PumpColumn::Speed};

// Adjusted columns are calculation outputs, so they get output boxes rather than entry fields and
// are never field-checked.
bool isAdjusted(PumpColumn column) {
    return column == PumpColumn::AdjustedFlow || column == PumpColumn::AdjustedPressure;
}

// For example, test 2 starts at 660 + 2 * 2760 = 6180 twips.
double testTop(std::size_t test) {
    return kFirstTestTop + static_cast<double>(test) * kTestPitch;
}

double columnLeft(std::size_t index) {
    return kMargin + static_cast<double>(index) * kColumnPitch;
}

}  // namespace

MPump::MPump(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Pumps, QStringLiteral("Pump Rating"), owner) {
    // The controls must exist first, because connectChecks and the tab order look them up by name.
    createControls();
    connectChecks();
    setDesignSize(kDesignWidth, kDesignHeight);
    // The plot source reads this window's adjusted boxes whenever it is called, so a plot shows
    // their current text.
    program.plotSources.pumps = [this] { return plotInput(); };
    markWorkKept();
}

// ---- Controls -----------------------------------------------------------------------------

void MPump::createControls() {
    createTopFields();
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        createTest(test, testTop(test));
    }
    createButtons();
    setTabOrderByRows();
}

// The focus moves along a point's readings (flow, suction, discharge, speed, note) and then
// to the next point, as the readings are written down at a test.
void MPump::setTabOrderByRows() {
    std::vector<QWidget*> order = {lineEdit(pump::kRatedRpmName),
                                   lineEdit(pump::kSuctionDiameterName),
                                   lineEdit(pump::kDischargeDiameterName)};
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        order.push_back(lineEdit(pump::testTitleName(test)));
        for (std::size_t row = 0; row < pump::kPointCount; ++row) {
            for (PumpColumn column : kCheckedColumns) {
                order.push_back(box(column, test, row));
            }
            order.push_back(box(PumpColumn::Notes, test, row));
        }
        order.push_back(control(QStringLiteral("Clear%1").arg(test + 1)));
    }
    for (const char* name : {"Calc", "Close", "Print", "Open", "Save", "Clear", "Exit"}) {
        order.push_back(control(QString::fromUtf8(name)));
    }
    // Each pair links one control to the next, chaining the whole list in order.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void MPump::createTopFields() {
    const double top = kMargin + 60;
    addLabel(QStringLiteral("Label6"), QStringLiteral("Rated Rpms"), kMargin, top + 30, 1200);
    addField(qs(pump::kRatedRpmName), QStringLiteral("0"), kMargin + 1260, top, 960, kFieldHeight);
    addLabel(QStringLiteral("Label18"), QStringLiteral("Suction Dia (in.)"), kMargin + 2520,
             top + 30, 1560);
    addField(qs(pump::kSuctionDiameterName), QStringLiteral("1"), kMargin + 4080, top, 960,
             kFieldHeight);
    addLabel(QStringLiteral("Label19"), QStringLiteral("Discharge Dia (in.)"), kMargin + 5400,
             top + 30, 1800);
    addField(qs(pump::kDischargeDiameterName), QStringLiteral("1"), kMargin + 7200, top, 960,
             kFieldHeight);
}

void MPump::createTest(std::size_t test, double top) {
    // The title spans three columns: 2 * 1080 + 1020 = 3180 twips.
    addField(qs(pump::testTitleName(test)), qs(pump::designTestTitle(test)), kMargin, top,
             2 * kColumnPitch + kColumnWidth, kFieldHeight);
    // Each button's object name and caption are both "Clear1" to "Clear3"; createButtons finds the
    // buttons again by that name to connect them.
    addButton(QStringLiteral("Clear%1").arg(test + 1), QStringLiteral("Clear%1").arg(test + 1),
              columnLeft(3), top - 30, kColumnWidth, 345);
    if (test == 0) {
        // The "Adjusted" heading spans columns 4 and 5, and only above the first test.
        QLabel* adjusted = addLabel(QStringLiteral("Label7"), QStringLiteral("Adjusted"),
                                    columnLeft(4), top + 30, 2 * kColumnPitch - 60);
        adjusted->setAlignment(Qt::AlignCenter);
    }

    for (std::size_t index = 0; index < kColumnLayout.size(); ++index) {
        const ColumnLayout& layout = kColumnLayout[index];
        const bool notes = layout.column == PumpColumn::Notes;
        const double left = columnLeft(index);
        const double width = notes ? kNotesWidth : kColumnWidth;
        addLabel(QString::fromUtf8(layout.label[test]),
                 notes ? kNotesCaption : QString::fromUtf8(layout.caption), left,
                 top + kHeadingOffset, width);
        for (std::size_t row = 0; row < pump::kPointCount; ++row) {
            const QString name = qs(pump::controlName(layout.column, test, row));
            // For example, row 2 of test 1 starts at 3420 + 630 + 2 * 300 = 4650 twips.
            const double rowTop = top + kFirstRowOffset + static_cast<double>(row) * kRowPitch;
            if (isAdjusted(layout.column)) {
                addOutput(name, QString(), left, rowTop, width, kFieldHeight)->setText("0");
                continue;
            }
            // Notes start empty and readings start at "0".
            EntryField* field = addField(name, notes ? QString() : QStringLiteral("0"), left,
                                         rowTop, width, kFieldHeight);
            if (layout.column == PumpColumn::Flow && row == 0) {
                field->setEnabled(false);  // the churn point has no flow
            } else if (layout.column == PumpColumn::Flow) {
                field->installEventFilter(this);  // double-click opens the orifice calculator
            }
        }
    }
}

void MPump::createButtons() {
    // Each entry pairs a button's object name and caption with the member function its click
    // calls.
    const struct {
        const char* name;
        const char* caption;
        void (MPump::*command)();
    } buttons[] = {
        {"Calc", "&Calc", &MPump::calcCommand},    {"Close", "C&lose", &MPump::closeCommand},
        {"Print", "Prin&t", &MPump::printCommand}, {"Open", "&Open", &MPump::openCommand},
        {"Save", "&Save", &MPump::saveCommand},    {"Clear", "Clea&r", &MPump::clearCommand},
        {"Exit", "E&xit", &MPump::exitCommand},
    };
    // The buttons run downward 480 twips apart, so the seventh, Exit, starts at 630 + 6 * 480 =
    // 3510.
    double top = kFirstTestTop - 30;
    for (const auto& b : buttons) {
        QPushButton* button = addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                                        kButtonLeft, top, kButtonWidth, kButtonHeight);
        connect(button, &QPushButton::clicked, this, b.command);
        top += kButtonPitch;
    }
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        // The lambda captures test by value, so each Clear button clears only its own test.
        auto* button = findChild<QPushButton*>(QStringLiteral("Clear%1").arg(test + 1));
        connect(button, &QPushButton::clicked, this, [this, test] { clearTest(test); });
    }
}

void MPump::connectChecks() {
    for (std::string_view name :
         {pump::kRatedRpmName, pump::kSuctionDiameterName, pump::kDischargeDiameterName}) {
        auto* field = findChild<EntryField*>(qs(name));
        connect(field, &EntryField::left, this, [this, name] { checkSingleField(name); });
    }
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        for (PumpColumn column : kCheckedColumns) {
            for (std::size_t row = 0; row < pump::kPointCount; ++row) {
                auto* field = qobject_cast<EntryField*>(box(column, test, row));
                // The disabled churn flow box gets no check on leaving.
                if (!field->isEnabled()) {
                    continue;
                }
                // Leaving any box in a column re-checks that column's rows for the whole test, not
                // just the box that was left.
                connect(field, &EntryField::left, this,
                        [this, column, test] { checkColumn(column, test); });
            }
        }
        for (PumpColumn column : {PumpColumn::AdjustedFlow, PumpColumn::AdjustedPressure}) {
            for (std::size_t row = 0; row < pump::kPointCount; ++row) {
                // Any text change, including the ones calcCommand and setFields make, reformats
                // the whole adjusted column.
                connect(box(column, test, row), &QLineEdit::textChanged, this,
                        [this, column, test] { reformatAdjusted(column, test); });
            }
        }
    }
}

QLineEdit* MPump::lineEdit(std::string_view name) const {
    return child<QLineEdit>(qs(name));
}

QLineEdit* MPump::box(PumpColumn column, std::size_t test, std::size_t row) const {
    return lineEdit(pump::controlName(column, test, row));
}

void MPump::setText(std::string_view name, const std::string& text) {
    // A name with no matching box is skipped here, and textOf returns an empty string for it.
    if (QLineEdit* field = lineEdit(name)) {
        field->setText(QString::fromStdString(text));
    }
}

std::string MPump::textOf(std::string_view name) const {
    const QLineEdit* field = lineEdit(name);
    return field ? field->text().toStdString() : std::string();
}

UnitSystem MPump::windowUnits() const {
    // applyUnitCaptions changing the captions is therefore also what changes the units the window
    // reports.
    return captionOf(QStringLiteral("Label1")) == kEnglishFlowCaption ? UnitSystem::English
                                                                      : UnitSystem::International;
}

// ---- Fields as a record -------------------------------------------------------------------

pump::PumpFileData MPump::fields() const {
    // The record holds the raw box texts, unparsed, so Save writes exactly what is shown.
    pump::PumpFileData record;
    record.units = windowUnits();
    record.encoding = fileEncoding_;
    record.ratedRpm = textOf(pump::kRatedRpmName);
    record.suctionDiameter = textOf(pump::kSuctionDiameterName);
    record.dischargeDiameter = textOf(pump::kDischargeDiameterName);
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        pump::PumpTestFields& fieldsOfTest = record.tests[test];
        fieldsOfTest.title = textOf(pump::testTitleName(test));
        for (PumpColumn column : pump::kPumpColumns) {
            pump::PointTexts& texts = pump::columnTexts(fieldsOfTest, column);
            for (std::size_t row = 0; row < pump::kPointCount; ++row) {
                texts[row] = textOf(pump::controlName(column, test, row));
            }
        }
    }
    return record;
}

void MPump::setFields(const pump::PumpFileData& record) {
    setText(pump::kRatedRpmName, record.ratedRpm);
    setText(pump::kSuctionDiameterName, record.suctionDiameter);
    setText(pump::kDischargeDiameterName, record.dischargeDiameter);
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        const pump::PumpTestFields& fieldsOfTest = record.tests[test];
        setText(pump::testTitleName(test), fieldsOfTest.title);
        for (PumpColumn column : pump::kPumpColumns) {
            const pump::PointTexts& texts = pump::columnTexts(fieldsOfTest, column);
            for (std::size_t row = 0; row < pump::kPointCount; ++row) {
                setText(pump::controlName(column, test, row), texts[row]);
            }
        }
    }
}

graph::PumpPlotInput MPump::plotInput() const {
    graph::PumpPlotInput input;
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        graph::PumpTestCurve& curve = input.tests[test];
        for (std::size_t row = 0; row < pump::kPointCount; ++row) {
            // Only the adjusted columns are plotted, each text turned into a number by
            // plotFieldValue.
            curve.flow[row] = graph::plotFieldValue(
                textOf(pump::controlName(PumpColumn::AdjustedFlow, test, row)));
            curve.pressure[row] = graph::plotFieldValue(
                textOf(pump::controlName(PumpColumn::AdjustedPressure, test, row)));
        }
        curve.name = textOf(pump::testTitleName(test));
    }
    return input;
}

// ---- Field checks -------------------------------------------------------------------------

bool MPump::checkBox(const pump::PumpFieldCheck& check, QLineEdit* field) {
    const std::string text = field->text().toStdString();
    const pump::FieldCheckOutcome outcome = pump::checkField(check, text, windowUnits());
    // The message is shown before the box is rewritten; on failure focus goes back to the box and
    // the result is false.
    if (outcome.message) {
        showError(qs(*outcome.message), kErrorTitle);
    }
    if (outcome.text != text) {
        field->setText(QString::fromStdString(outcome.text));
    }
    if (outcome.message) {
        field->setFocus();
        return false;
    }
    return true;
}

void MPump::checkSingleField(std::string_view name) {
    // Focus changes during a check (the message box, setFocus) can make another box emit left; the
    // flag keeps that from starting a nested check.
    if (checking_) {
        return;
    }
    checking_ = true;
    checkBox(pump::pumpFieldCheck(name), lineEdit(name));
    checking_ = false;
}

void MPump::checkColumn(PumpColumn column, std::size_t test) {
    if (checking_) {
        return;
    }
    checking_ = true;
    const pump::PumpFieldCheck& check = pump::pumpFieldCheck(column);
    // The check's row range is inclusive, and each failing box shows its own message.
    for (std::size_t row = check.firstRow; row <= check.lastRow; ++row) {
        checkBox(check, box(column, test, row));
    }
    checking_ = false;
}

// Whenever an adjusted box changes, every adjusted value of its test and kind above 0 takes
// its display format (flows whole, pressures with two decimals).
void MPump::reformatAdjusted(PumpColumn column, std::size_t test) {
    // setText below emits textChanged, which calls this method again; the flag stops that
    // re-entry.
    if (reformatting_) {
        return;
    }
    reformatting_ = true;
    for (std::size_t row = 0; row < pump::kPointCount; ++row) {
        QLineEdit* field = box(column, test, row);
        const std::string text = field->text().toStdString();
        const std::string shown = column == PumpColumn::AdjustedFlow
                                      ? pump::displayedAdjustedFlow(text)
                                      : pump::displayedAdjustedPressure(text);
        if (shown != text) {
            field->setText(QString::fromStdString(shown));
        }
    }
    reformatting_ = false;
}

// ---- Commands -----------------------------------------------------------------------------

void MPump::calcCommand() {
    // The record is a snapshot: messages are reported first, then every adjusted box is
    // overwritten with the new results.
    pump::PumpFileData record = fields();
    const pump::PumpCalcResult result = pump::calculatePumps(pump::pumpInput(record));
    for (const pump::PumpCalcMessage& message : result.messages) {
        showError(QString::fromStdString(message.text), kErrorTitle);
        if (message.resetField) {
            // A message may ask for its field to go back to "0" before focus moves to it; with
            // several messages, the last field named keeps the focus.
            setText(message.field, "0");
        }
        if (QLineEdit* field = lineEdit(message.field)) {
            field->setFocus();
        }
    }
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        for (std::size_t row = 0; row < pump::kPointCount; ++row) {
            const pump::AdjustedPoint& point = result.tests[test][row];
            setText(pump::controlName(PumpColumn::AdjustedFlow, test, row), point.flowText);
            setText(pump::controlName(PumpColumn::AdjustedPressure, test, row), point.pressureText);
        }
    }
}

void MPump::closeCommand() {
    hide();
    // Hides the window but keeps its fields; exitCommand also resets them.
    program().mainWindow().setEnabled(true);
}

void MPump::clearCommand() {
    // The design defaults are taken in the window's current units, and saves return to UTF-8.
    setFields(pump::designPumpFields(windowUnits()));
    fileEncoding_ = TextEncoding::Utf8;
    markWorkKept();
}

void MPump::clearTest(std::size_t test) {
    // Every box is read and written back, with only this test replaced by its design values.
    pump::PumpFileData record = fields();
    record.tests[test] = pump::designPumpTest(test);
    setFields(record);
}

void MPump::resetDesignState() {
    // Unlike clearCommand, this also switches the window back to English units and captions and
    // restores the design title.
    setFields(pump::designPumpFields(UnitSystem::English));
    fileEncoding_ = TextEncoding::Utf8;
    applyUnitCaptions(program(), windowName(WindowId::Pumps), UnitSystem::English);
    setWindowTitle(designCaption());
    markWorkKept();
}

void MPump::exitCommand() {
    hide();
    resetDesignState();
    program().mainWindow().setEnabled(true);
}

void MPump::openCommand() {
    // The window is disabled while the file dialog is open.
    setEnabled(false);
    const QString path = program().platform().openFileName(this, QStringLiteral("Open Pump Rating"),
                                                           qs(pump::kPumpFileFilter));
    setEnabled(true);
    if (path.isEmpty()) {
        return;
    }
    // The file is read against the window's units; fileUnits and the refused values are reported
    // after the fields are filled.
    const pump::PumpFileReadResult file = pump::readPumpFile(toPath(path), windowUnits());
    // On a read error nothing is set, so the window keeps its current work.
    if (!file.ok()) {
        showError(QString::fromStdString(*file.error) +
                      QStringLiteral("\n\nThe file was not opened; no field was changed."),
                  kErrorTitle);
        return;
    }
    setFields(file.data);
    markWorkKept();
    fileEncoding_ = file.data.encoding;
    setWindowTitle(QStringLiteral("MPump - ") + QFileInfo(path).absoluteFilePath());
    showRefusedFileValues(path, file.problems, file.fileUnits, windowUnits(), kErrorTitle);
}

void MPump::saveCommand() {
    // Both agree and write capture this record by reference, so quotes replaced in agree are what
    // write saves.
    pump::PumpFileData record = fields();
    saveThroughDialog(
        program().platform(), this,
        {.dialogTitle = QStringLiteral("Save Pump Rating"),
         .filter = qs(pump::kPumpFileFilter),
         .errorTitle = kErrorTitle,
         .agree = [&] { return saveableTexts(record); },
         .write = [&](const QString& path) { return pump::writePumpFile(toPath(path), record); },
         .written =
             [this](const QString& fullPath) {
                 setWindowTitle(QStringLiteral("MPump - ") + fullPath);
                 markWorkKept();
             }});
}

// Only test titles and notes are examined; a double quote in any of them needs the user's
// agreement, after which it is replaced in every such text and the result is true. Declining
// returns false and changes nothing.
bool MPump::saveableTexts(pump::PumpFileData& record) {
    QStringList quoted;
    std::vector<std::string*> texts;
    for (pump::PumpTestFields& test : record.tests) {
        texts.push_back(&test.title);
        for (std::string& note : test.notes) {
            texts.push_back(&note);
        }
    }
    for (const std::string* text : texts) {
        if (text->find('"') != std::string::npos) {
            quoted << QString::fromStdString(*text);
        }
    }
    if (quoted.isEmpty()) {
        return true;
    }
    if (!agreeToApostrophes(program().platform(), this, quoted, kErrorTitle)) {
        return false;
    }
    for (std::string* text : texts) {
        *text = apostrophesForDoubleQuotes(*text);
    }
    return true;
}

void MPump::printCommand() {
    const pump::PumpFileData record = fields();
    // The report refers to the logo picture by the name "logo".
    const ReportPrinter::Pictures pictures{{QStringLiteral("logo"), program().logoImage()}};
    // The report of a window without the first test's readings has no title and no header
    // (buildPumpReport leaves them out); the user is told why as the page is made.
    ReportPrinter::print(program().platform(), this, pump::buildPumpReport(record), pictures,
                         [this, &record] {
                             // The callback runs while the page is made, and it shows a message
                             // only when pumpReportMessage returns one.
                             if (const auto message = pump::pumpReportMessage(record)) {
                                 showError(qs(*message), kErrorTitle);
                             }
                         });
}

// ---- The orifice calculator ---------------------------------------------------------------

bool MPump::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on a flow box of rows 1 and up opens the calculator for its test and is
    // consumed; all other events go to the base class.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t test = 0; test < pump::kTestCount; ++test) {
            for (std::size_t row = 1; row < pump::kPointCount; ++row) {
                if (watched == box(PumpColumn::Flow, test, row)) {
                    openOrificeCalculator(test);
                    return true;
                }
            }
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void MPump::openOrificeCalculator(std::size_t test) {
    // Nothing happens when no Discharge window is available.
    if (auto* discharge = program().windowAs<Discharge>(WindowId::Discharge)) {
        discharge->openFromPump(static_cast<int>(test), windowUnits());
    }
}

DischargeReceiver::Taken MPump::receiveDischarge(int test, const DischargePaste& paste) {
    // An out-of-range test number is reported as Full, so nothing is pasted.
    if (test < 0 || test >= static_cast<int>(pump::kTestCount)) {
        return Taken::Full;
    }
    const auto t = static_cast<std::size_t>(test);
    for (std::size_t row = 1; row < pump::kPointCount; ++row) {
        QLineEdit* flow = box(PumpColumn::Flow, t, row);
        // The paste goes to the first row from 1 whose flow reads as zero or does not parse: with
        // row 1 "500" and row 2 "0", row 2 gets the total and its note. The churn row 0 is never
        // filled.
        if (flow && parseNumber(flow->text().toStdString()).value_or(0.0) == 0) {
            flow->setText(paste.total);
            if (QLineEdit* note = box(PumpColumn::Notes, t, row)) {
                note->setText(paste.note);
            }
            return Taken::Pasted;
        }
    }
    // Every row from 1 up already has a nonzero flow.
    return Taken::Full;
}

}  // namespace floquist
