/*
 * Builds the MDemand window's grid of named fields and wires them to the rules of MDemandData.
 * Each control is found again by its indexed name, such as "Flow(3)", so createControls must run
 * before connectCommands, and every lookup depends on those names. Typing in or leaving a number
 * field rechecks its whole column. Close runs the elevation-pressure check before hiding, and both
 * clear commands rewrite all rows through setRows. While the window exists, the program's
 * multi-demand plot source reads the rows through plotInput.
 */
#include "supplydemand/MDemandWindow.h"

#include "core/FieldRule.h"

#include <QLabel>
#include <QPushButton>

#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"

namespace floquist {

namespace {

// Builds the control name of one array element: ("Pres", 3) gives "Pres(3)". createControls and
// cell must produce the same text for a lookup to succeed.
QString indexed(std::string_view array, int i) {
    return QStringLiteral("%1(%2)").arg(qs(array)).arg(i);
}

// Design layout, twips: a row-number column, the description column and the three number
// columns; ten rows, then the command buttons.
constexpr double kNumberLeft = 120;
constexpr double kDescriptionLeft = 540;
constexpr double kDescriptionWidth = 1950;
constexpr double kFlowLeft = 2670;
constexpr double kPresLeft = 4110;
constexpr double kElevLeft = 5550;
constexpr double kFieldWidth = 1200;
constexpr double kHeadingTop = 150;
constexpr double kFirstRowTop = 480;
constexpr double kRowPitch = 360;
constexpr double kButtonTop = 4230;
constexpr double kWindowWidth = 6930;
constexpr double kWindowHeight = 4800;

struct ColumnPlace {
    data::MDemandColumn column;
    const char* heading;
    const char* caption;
    double left;
};

constexpr ColumnPlace kColumns[] = {
    {data::MDemandColumn::Flow, "Flowlabel", "Flow (gpm)", kFlowLeft},
    {data::MDemandColumn::Pres, "Preslabel", "Pressure (psi)", kPresLeft},
    {data::MDemandColumn::Elev, "Elevlabel", "Elevation (ft)", kElevLeft},
};

// Row 0 starts at 480 twips and each row 360 further down, so row 9 starts at 3720, above the
// buttons at 4230.
double rowTop(int row) {
    return kFirstRowTop + kRowPitch * row;
}

}  // namespace

// connectCommands finds the fields and buttons by name, so the controls are created first.
MDemand::MDemand(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::MultiDemand, QStringLiteral("Multi-Demand"), owner) {
    createControls();
    connectCommands();
    // The lambda captures this; the destructor clears it so the plot source never calls into a
    // destroyed window.
    program.plotSources.multiDemand = [this] { return plotInput(); };
}

MDemand::~MDemand() {
    program().plotSources.multiDemand = nullptr;
}

void MDemand::createControls() {
    setDesignSize(kWindowWidth, kWindowHeight);
    addLabel(QStringLiteral("Label4"), QStringLiteral("Label"), kDescriptionLeft, kHeadingTop,
             kDescriptionWidth);
    for (const ColumnPlace& c : kColumns) {
        // Headings a little wider than their column, centred over it.
        addLabel(QString::fromUtf8(c.heading), QString::fromUtf8(c.caption), c.left - 90,
                 kHeadingTop, kFieldWidth + 180)
            ->setAlignment(Qt::AlignHCenter);
    }
    for (int i = 0; i < data::kMDemandRowCount; ++i) {
        // Row-number labels are named Label5 to Label14, are captioned 1 to 10, and sit 30 twips
        // lower than the fields of their row.
        addLabel(QStringLiteral("Label%1").arg(5 + i), QString::number(i + 1), kNumberLeft,
                 rowTop(i) + 30, 360)
            ->setAlignment(Qt::AlignRight);
        EntryField* description = addField(indexed("Description", i), QString(), kDescriptionLeft,
                                           rowTop(i), kDescriptionWidth);
        description->setMaxLength(data::kDescriptionMaxLength);
        for (const ColumnPlace& c : kColumns) {
            // Number cells take their names from columnName, the same names cell and rows() use,
            // and start at "0".
            addField(indexed(data::columnName(c.column), i), QStringLiteral("0"), c.left, rowTop(i),
                     kFieldWidth)
                ->setAlignment(Qt::AlignHCenter);
        }
    }
    addButton(QStringLiteral("Close"), QStringLiteral("&Close"), kFlowLeft, kButtonTop,
              kFieldWidth);
    addButton(QStringLiteral("Clear"), QStringLiteral("Clea&r"), kPresLeft, kButtonTop,
              kFieldWidth);
    addButton(QStringLiteral("Clear_Num"), QStringLiteral("C&lear #"), kElevLeft, kButtonTop,
              kFieldWidth);
}

void MDemand::connectCommands() {
    for (const data::MDemandColumn column : data::kMDemandColumns) {
        for (int i = 0; i < data::kMDemandRowCount; ++i) {
            EntryField* f = cell(data::columnName(column), i);
            // Both signals recheck every row of the column, not only the field that changed.
            connect(f, &QLineEdit::textEdited, this,
                    [this, column] { checkColumn(column, data::CheckMoment::Typing); });
            // A number left unfinished ("-", ".") is not a number once the field is left.
            connect(f, &EntryField::left, this,
                    [this, column] { checkColumn(column, data::CheckMoment::Leaving); });
        }
    }
    // control looks a child up by object name; qobject_cast yields null if that child is not a
    // push button.
    const auto button = [this](const char* name) {
        return qobject_cast<QPushButton*>(control(QString::fromUtf8(name)));
    };
    connect(button("Close"), &QPushButton::clicked, this, &MDemand::closeCommand);
    connect(button("Clear"), &QPushButton::clicked, this, &MDemand::clearCommand);
    connect(button("Clear_Num"), &QPushButton::clicked, this, &MDemand::clearNumberCommand);
}

// Read from the Flowlabel caption at every call, so the limits and the Close check follow whatever
// caption that label shows.
UnitSystem MDemand::units() const {
    return data::mdemandUnits(captionOf(QStringLiteral("Flowlabel")).toStdString());
}

EntryField* MDemand::cell(std::string_view column, int row) const {
    return findChild<EntryField*>(indexed(column, row));
}

// One limit serves the whole column. The loop does not stop at a failure, so several fields can be
// reset, and the focus ends on the last refused one. Accepted text is rewritten to its plain form
// only when the field is left, never while typing. A refusal other than OutOfRange resets the
// field without a message.
void MDemand::checkColumn(data::MDemandColumn column, data::CheckMoment moment) {
    const data::FieldLimit& limit = data::columnLimit(column, units());
    for (int i = 0; i < data::kMDemandRowCount; ++i) {
        EntryField* f = cell(data::columnName(column), i);
        const std::string text = f->text().toStdString();
        const data::FieldVerdict verdict = data::checkRangeField(limit, text, moment);
        if (verdict == data::FieldVerdict::Accepted) {
            const std::string plain = plainFieldText(text);
            if (moment == data::CheckMoment::Leaving && plain != text) {
                f->setText(QString::fromStdString(plain));
            }
            continue;
        }
        if (verdict == data::FieldVerdict::OutOfRange) {
            showError(qs(limit.message), qs(data::kMDemandErrorTitle));
        }
        f->reset();
        f->setFocus();
        f->selectAll();
    }
}

data::MDemandTexts MDemand::rows() const {
    data::MDemandTexts texts;
    for (int i = 0; i < data::kMDemandRowCount; ++i) {
        data::MDemandRowTexts& row = texts[static_cast<std::size_t>(i)];
        row.Description = cell("Description", i)->text().toStdString();
        row.Flow = cell("Flow", i)->text().toStdString();
        row.Pres = cell("Pres", i)->text().toStdString();
        row.Elev = cell("Elev", i)->text().toStdString();
    }
    return texts;
}

void MDemand::setRows(const data::MDemandTexts& texts) {
    for (int i = 0; i < data::kMDemandRowCount; ++i) {
        const data::MDemandRowTexts& row = texts[static_cast<std::size_t>(i)];
        cell("Description", i)->setText(QString::fromStdString(row.Description));
        cell("Flow", i)->setText(QString::fromStdString(row.Flow));
        cell("Pres", i)->setText(QString::fromStdString(row.Pres));
        cell("Elev", i)->setText(QString::fromStdString(row.Elev));
    }
}

graph::MDemandPlotInput MDemand::plotInput() const {
    return data::mdemandPlotInput(rows());
}

// Only flow, pressure and elevation are written; the row's description stays as it is. Because
// isEmptyRow ignores descriptions, a row holding only a description counts as empty and can
// receive the paste.
std::optional<int> MDemand::pasteDemand(const QString& flow, const QString& pres,
                                        const QString& elev) {
    const std::optional<int> row = data::firstEmptyRow(rows());
    if (row) {
        cell("Flow", *row)->setText(flow);
        cell("Pres", *row)->setText(pres);
        cell("Elev", *row)->setText(elev);
    }
    return row;
}

void MDemand::closeCommand() {
    // Only the first failing row's pressure takes the focus; later failing rows are found again at
    // the next Close.
    if (const auto row = data::firstRowBelowElevationPressure(rows(), units())) {
        showError(qs(data::kMDemandBelowElevationPressure), qs(data::kMDemandErrorTitle));
        EntryField* pres = cell("Pres", *row);
        pres->setFocus();
        pres->selectAll();
        return;
    }
    returnToGraph();
}

// Re-enables and activates the main window as this one hides.
void MDemand::returnToGraph() {
    hide();
    program().mainWindow().setEnabled(true);
    program().mainWindow().activateWindow();
}

// A default MDemandTexts has an empty description and "0" in every number of every row.
void MDemand::clearCommand() {
    setRows(data::MDemandTexts{});
}

void MDemand::clearNumberCommand() {
    const QString answer = program().platform().inputBox(this, qs(data::kClearNumberPrompt),
                                                         qs(data::kClearNumberTitle), QString());
    // An answer that names no row (not a number, or outside 1 to 10 after rounding) leaves the
    // rows untouched.
    if (const auto row = data::clearNumberRow(answer.toStdString())) {
        setRows(data::withRowCleared(rows(), *row));
    }
}

}  // namespace floquist
