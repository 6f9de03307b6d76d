/*
 * The head-by-head worksheet window, laid out in twips. It has a pipe data frame, an output frame,
 * a controls frame, column headings and a scrollable panel of row boxes with a Fit button per head
 * row. sheet() reads every box as text into a HeadSheet, and a head:: step computes a new one when
 * an entry is left or a button pressed. apply() then writes it back, shows messages and moves
 * focus, while busy_ stops the resulting focus and scroll events from starting further steps. A
 * hidden Logic field holds the mode. In head mode Paste sends flow, pressure and elevation to the
 * Demand window; otherwise the window serves a calculator's K factor calculation and Paste returns
 * Keq. Open and Save go through the head file functions, with stale outputs kept as zero.
 */
#include "headcalc/HeadWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "ui/FileSave.h"
#include "ui/HeadingLabel.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "friction/FrictionWindow.h"
#include "headcalc/HeadFile.h"
#include "headcalc/HeadReport.h"
#include "headcalc/KFactorReceiver.h"
#include "supplydemand/DemandWindow.h"

namespace floquist {

namespace {

using head::HeadColumn;
using head::kHeadRows;
using head::kPressureRows;

// Restored by resetDesignState, and prefixed to the file path in the title after Open or Save.
const QString kDesignCaption = QStringLiteral("Head by Head Worksheet");
const QString kKFactorCaption = QStringLiteral("K factor Calculation");
// windowUnits compares Label1's caption with this exact text, so the English elevation caption set
// by the unit captions must match it.
const QString kEnglishElevationCaption = QStringLiteral("Elevation (ft.)");

// The first pressure a calculator's K factor calculation starts from: 30 psi or 2.068 bar.
const QString kCalculatorFirstPressureEnglish = QStringLiteral("30");
const QString kCalculatorFirstPressureInternational = QStringLiteral("2.068");

// ---- Layout, in twips ---------------------------------------------------------------------

constexpr double kMargin = 120;
constexpr double kFieldHeight = 285;
constexpr double kFramesTop = 120;
constexpr double kFramesHeight = 2040;
// 120 + 2040 + 120 = 2280; the rows then start at 2280 + 720 + 60 = 3060.
constexpr double kHeadingsTop = kFramesTop + kFramesHeight + 120;
constexpr double kHeadingsHeight = 720;  // three lines of a heading
constexpr double kRowsTop = kHeadingsTop + kHeadingsHeight + 60;
constexpr double kRowPitch = 300;      // one head row
// Half the row pitch: a pipe box sits halfway between its head row and the next.
constexpr double kPipeOffset = 150;    // a pipe row lies between its head and the next
constexpr double kVisibleRows = 10.5;  // rows the rows area shows at once
constexpr double kRowsHeight = kVisibleRows * kRowPitch;
// One pitch per pressure row plus 60, as the first row starts 30 below the panel's top.
constexpr double kRowsPanelHeight = kPressureRows * kRowPitch + 60;
constexpr double kColumnPitch = 1140;
constexpr double kColumnWidth = 1080;
constexpr double kRowNumberWidth = 420;
constexpr double kFitWidth = 660;
constexpr double kScrollBarWidth = 255;
constexpr double kDesignWidth = 11040;
// 11040 − 240 − 255 = 10545, leaving the scroll bar room to the right of the rows area, where it
// is placed.
constexpr double kRowsWidth = kDesignWidth - 2 * kMargin - kScrollBarWidth;
// 3060 + 3150 (10.5 rows of 300) + 120 = 6330 twips.
constexpr double kDesignHeight = kRowsTop + kRowsHeight + kMargin;

// Scroll steps: a small step is 0.3 of one row box, a large one 0.8 of the visible height.
constexpr double kSmallStepOfRow = 0.3;
// With the sizes above: a small step of 0.3 × 285 = 85.5 twips, and a page step of 0.8 × 3150 =
// 2520 twips.
constexpr double kLargeStepOfView = 0.8;

// The columns of the rows area from left to right: the control array, its heading label and
// design caption, and whether it lies on the pipe rows (between two heads).
struct RowColumn {
    // Prefix of the box names, as in "K(3)".
    const char* name;
    // Object name given to the column's HeadingLabel.
    const char* heading;
    const char* caption;
    // Pipe columns are drawn kPipeOffset lower, between two heads.
    bool pipe;
    // Entered columns get EntryFields; the rest get read-only computed boxes, except P(0).
    bool entered;
};

// The index into this array fixes each column's left edge through columnLeft. Only P is drawn for
// every pressure row; the other seven stop at the head rows.
constexpr std::array<RowColumn, 8> kRowColumns = {{
    {"P", "Label6", "Pres (psi)", false, false},
    {"K", "Label32", "K factor (gpm/ psi^.5)", false, true},
    {"hf", "Label9", "Flow (gpm)", false, false},
    {"q", "Label2", "Total Flow (gpm)", true, false},
    {"D", "Label3", "Dia (in.)", true, true},
    {"L", "Label4", "Length (ft.)", true, true},
    {"F", "Label5", "Loss (psi)", true, false},
    {"E", "Label12", "Elev (ft.)", true, true},
}};

double columnLeft(std::size_t index) {
    // Relative to the rows panel; for example, index 2 gives 420 + 60 + 2 × 1140 = 2760 twips.
    // Headings add kMargin, as they sit on the window itself.
    return kRowNumberWidth + 60 + static_cast<double>(index) * kColumnPitch;
}

QString indexed(const char* name, std::size_t index) {
    // For example, ("K", 3) gives "K(3)", the name under which the box is later found.
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index);
}

void place(QWidget* w, double left, double top, double width, double height) {
    // Each coordinate is converted on its own, so rounding may differ slightly between
    // neighbouring boxes.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

// A computed box: shows its text, takes no typing and no focus.
QLineEdit* computedBox(const QString& name, QWidget* parent) {
    // Starts at "0" like the entered boxes, so a new window reads as all zeros.
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// What CalcK calculates from the line.
const QSet<QString>& outputNames() {
    // The same set goes to watchInputs in the constructor and to fieldsState in inputsState, so
    // both treat these three boxes alike.
    static const QSet<QString> names{QStringLiteral("Keq"), QStringLiteral("Flow"),
                                     QStringLiteral("Pres")};
    return names;
}

// The rows area: passes its keys to the window (Page Up and Page Down scroll it).
class RowsArea : public QWidget {
  public:
    // StrongFocus lets the area take the focus after scrolling, so it then receives Page Up and
    // Page Down.
    RowsArea(QWidget* parent, std::function<void(int)> onKey)
        : QWidget(parent), onKey_(std::move(onKey)) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    // Every key goes to the callback and none is passed on to the base class.
    void keyPressEvent(QKeyEvent* event) override { onKey_(event->key()); }

  private:
    std::function<void(int)> onKey_;
};

}  // namespace

// Controls must exist before connectChecks finds them by name and before the inputs are watched.
// Marking the outputs current and the work kept makes a fresh window count as unchanged.
Head::Head(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Worksheet, kDesignCaption, owner) {
    createControls();
    connectChecks();
    setDesignSize(kDesignWidth, kDesignHeight);
    watchInputs(outputNames());
    markOutputsCurrent();
    markWorkKept();
}

// ---- Controls -----------------------------------------------------------------------------

void Head::createControls() {
    // The rows come last because setTabOrderByRows looks up Cfactor, Elev, P(0) and every row
    // control by name.
    createPipeDataFrame();
    createOutputFrame();
    createControlsFrame();
    createRows();
    // Holds the mode as hidden text; it starts in head mode and is read through captionOf.
    auto* logicField = new EntryField(QStringLiteral("Logic"), qs(head::kHeadModeHead), this);
    logicField->hide();
    setTabOrderByRows();
}

void Head::createPipeDataFrame() {
    // Arguments after the caption are left, top, width and height in twips, like place().
    QGroupBox* frame = addFrame(QStringLiteral("Frame1"), QStringLiteral("Pipe Data"), kMargin,
                                kFramesTop, 4560, kFramesHeight);
    auto* cFactor = new QLabel(QStringLiteral("C factor"), frame);
    cFactor->setObjectName(QStringLiteral("Label25"));
    place(cFactor, 120, 330, 1140, 255);
    place(new EntryField(QStringLiteral("Cfactor"), QStringLiteral("120"), frame), 1320, 300, 720,
          kFieldHeight);

    auto* schedule = new QLabel(QStringLiteral("Schedule"), frame);
    schedule->setObjectName(QStringLiteral("Label13"));
    place(schedule, 120, 720, 1140, 255);
    const struct {
        const char* name;
        const char* caption;
        double left;
        double width;
    } options[] = {
        {"Actual", "Actual", 1320, 960}, {"Forty", "40", 2340, 660}, {"Ten", "10", 3060, 660}};
    for (const auto& o : options) {
        addOption(QString::fromUtf8(o.name), QString::fromUtf8(o.caption), o.left, 720, o.width,
                  255, frame);
    }
    // Actual is the default schedule; the three schedule options share Frame1 and so exclude one
    // another.
    findChild<QRadioButton*>(QStringLiteral("Actual"))->setChecked(true);

    auto* note =
        new QLabel(QStringLiteral("Recalculate fitting lengths for Cfactor changes"), frame);
    note->setObjectName(QStringLiteral("Label14"));
    place(note, 120, 1110, 4320, 255);

    auto* elevation = new QLabel(kEnglishElevationCaption, frame);
    elevation->setObjectName(QStringLiteral("Label1"));
    place(elevation, 120, 1560, 1440, 255);
    place(new EntryField(QStringLiteral("Elev"), QStringLiteral("0"), frame), 1620, 1530, 720,
          kFieldHeight);
}

void Head::createOutputFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame2"), QStringLiteral("Output"), 4800,
                                kFramesTop, 3480, kFramesHeight);
    // The exponent options live in Frame2, apart from the schedule options, so choosing one group
    // never clears the other.
    addOption(QStringLiteral("Option1"), QStringLiteral("x = 0.5"), 120, 330, 1500, 255, frame)
        ->setChecked(true);
    addOption(QStringLiteral("Option2"), QStringLiteral("x = 0.54"), 1740, 330, 1560, 255, frame);
    const struct {
        const char* label;
        const char* caption;
        const char* field;
        double top;
    } outputs[] = {{"Label7", "Keq (gpm/psi^x)", "Keq", 780},
                   {"Label8", "Total Flow (gpm)", "Flow", 1170},
                   {"Label10", "Total Pres (psi)", "Pres", 1560}};
    for (const auto& o : outputs) {
        auto* label = new QLabel(QString::fromUtf8(o.caption), frame);
        label->setObjectName(QString::fromUtf8(o.label));
        place(label, 120, o.top + 30, 1920, 255);
        auto* field = new QLineEdit(QStringLiteral("0"), frame);
        field->setObjectName(QString::fromUtf8(o.field));
        // Outputs are disabled plain line edits rather than computed boxes, yet textOf and setText
        // still reach them by name.
        field->setEnabled(false);
        place(field, 2100, o.top, 1200, kFieldHeight);
    }
}

void Head::createControlsFrame() {
    QGroupBox* frame = addFrame(QStringLiteral("Frame3"), QStringLiteral("Controls"), 8400,
                                kFramesTop, kDesignWidth - 8400 - kMargin, kFramesHeight);
    const struct {
        const char* name;
        const char* caption;
        void (Head::*command)();
    } buttons[] = {
        {"cmdCalcArea", "&CalcK", &Head::calcKCommand},
        {"Recalc", "C&alcGrid", &Head::calcGridCommand},
        {"Paste", "&Paste", &Head::pasteCommand},
        {"Print", "Prin&t", &Head::printCommand},
        {"Open", "&Open", &Head::openCommand},
        {"Save", "&Save", &Head::saveCommand},
        {"Clear", "Clea&r", &Head::clearCommand},
        {"Exit", "E&xit", &Head::exitCommand},
    };
    // Two buttons per line: i % 2 picks the column and i / 2 the line. For example, Save (i = 5)
    // sits at left 1260, top 1140.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i].caption), frame);
        button->setObjectName(QString::fromUtf8(buttons[i].name));
        place(button, 120 + static_cast<double>(i % 2) * 1140,
              300 + static_cast<double>(i / 2) * 420, 1080, 375);
        connect(button, &QPushButton::clicked, this, buttons[i].command);
    }
}

void Head::createRows() {
    for (std::size_t c = 0; c < kRowColumns.size(); ++c) {
        auto* heading = new HeadingLabel(QString::fromUtf8(kRowColumns[c].heading),
                                         QString::fromUtf8(kRowColumns[c].caption), this);
        heading->setGeometry(twipsToPixels(kMargin + columnLeft(c)), twipsToPixels(kHeadingsTop),
                             twipsToPixels(kColumnWidth), twipsToPixels(kHeadingsHeight));
    }

    // A page is the scroll bar's pixel height, which is the visible height of the rows.
    // scrollRowsTo clamps the result.
    rowsArea_ = new RowsArea(this, [this](int key) {
        if (key == Qt::Key_PageDown) {
            scrollRowsBy(scrollBar_->height());
        } else if (key == Qt::Key_PageUp) {
            scrollRowsBy(-scrollBar_->height());
        }
    });
    rowsArea_->setObjectName(QStringLiteral("Picture1"));
    place(rowsArea_, kMargin, kRowsTop, kRowsWidth, kRowsHeight);
    rowsPanel_ = new QWidget(rowsArea_);
    rowsPanel_->setObjectName(QStringLiteral("Picture2"));
    place(rowsPanel_, 0, 0, kRowsWidth, kRowsPanelHeight);

    // Rows at or beyond kHeadRows get only a number and a pressure box: the pressure after the
    // last head.
    for (std::size_t row = 0; row < kPressureRows; ++row) {
        const double top = 30 + static_cast<double>(row) * kRowPitch;
        // Numbered from 1 on screen, while the box names count from 0.
        auto* number = new QLabel(QString::number(row + 1), rowsPanel_);
        number->setObjectName(indexed("Label11", row));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(number, 0, top, kRowNumberWidth, kFieldHeight);
        for (std::size_t c = 0; c < kRowColumns.size(); ++c) {
            const RowColumn& column = kRowColumns[c];
            const bool pressure = std::string_view(column.name) == "P";
            if (!pressure && row >= kHeadRows) {
                continue;
            }
            const QString name = indexed(column.name, row);
            QLineEdit* box = nullptr;
            // P(0) is the only pressure the user enters; every later pressure is computed.
            if (column.entered || (pressure && row == 0)) {
                box = new EntryField(name, QStringLiteral("0"), rowsPanel_);
            } else {
                box = computedBox(name, rowsPanel_);
            }
            if (pressure && row == 0) {
                box->setStyleSheet(QStringLiteral("background-color: #ffffc0;"));  // entered
            }
            place(box, columnLeft(c), top + (column.pipe ? kPipeOffset : 0), kColumnWidth,
                  kFieldHeight);
        }
        if (row < kHeadRows) {
            auto* fit = new QPushButton(QStringLiteral("Fit"), rowsPanel_);
            // Numbered from 1, so Command1 is row 0's button, while fitCommand receives the
            // 0-based row.
            fit->setObjectName(QStringLiteral("Command%1").arg(row + 1));
            place(fit, columnLeft(kRowColumns.size()), top + kPipeOffset, kFitWidth, kFieldHeight);
            connect(fit, &QPushButton::clicked, this,
                    [this, row] { fitCommand(static_cast<int>(row)); });
        }
    }
    // eventFilter watches Command1 so that leaving row 0's Fit button runs leaveFirstFit.
    control(QStringLiteral("Command1"))->installEventFilter(this);

    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName(QStringLiteral("VScroll1"));
    place(scrollBar_, kMargin + kRowsWidth, kRowsTop, kScrollBarWidth, kRowsHeight);
    // Panel height minus visible height, both converted to pixels, so the last row can be scrolled
    // fully into view.
    scrollBar_->setRange(0, twipsToPixels(kRowsPanelHeight) - twipsToPixels(kRowsHeight));
    scrollBar_->setSingleStep(std::max(1, twipsToPixels(kSmallStepOfRow * kFieldHeight)));
    scrollBar_->setPageStep(twipsToPixels(kLargeStepOfView * kRowsHeight));
    // The panel moves up by the value. Focus goes to the rows area unless busy_ is set, as it is
    // when showRowField scrolls toward a box that is taking the focus.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        rowsPanel_->move(0, -value);
        if (!busy_) {
            rowsArea_->setFocus(Qt::OtherFocusReason);
        }
    });
}

// The focus moves along a row (K, D, L, E) and then to the next row.
void Head::setTabOrderByRows() {
    // Computed boxes have no focus and stay out of the chain, so Tab runs Cfactor, Elev, P(0),
    // then K, D, L, E and Fit of row 0, then row 1, and so on.
    std::vector<QWidget*> order = {control(QStringLiteral("Cfactor")),
                                   control(QStringLiteral("Elev")),
                                   control(QStringLiteral("P(0)"))};
    for (std::size_t row = 0; row < kHeadRows; ++row) {
        for (const char* name : {"K", "D", "L", "E", "Command"}) {
            order.push_back(std::string_view(name) == "Command"
                                ? control(QStringLiteral("Command%1").arg(row + 1))
                                : control(indexed(name, row)));
        }
    }
    // Chains each control to the next; the last Fit button ends the chain.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void Head::connectChecks() {
    // Leaving a field runs its step through runStep, and entering one scrolls it into view. The
    // field must already exist, since findChild is used.
    const auto onLeave = [this](const QString& name, auto calculation) {
        auto* field = findChild<EntryField*>(name);
        connect(field, &EntryField::left, this, [this, calculation] { runStep(calculation); });
        connect(field, &EntryField::entered, this, [this, field] { showRowField(field); });
    };
    for (const char* name : {"Cfactor", "Elev", "P(0)"}) {
        const std::string single = name;
        // Each of the three fields runs leaveSingleField with its own name.
        onLeave(QString::fromUtf8(name),
                [single](const head::HeadSheet& s) { return head::leaveSingleField(s, single); });
    }
    for (std::size_t row = 0; row < kHeadRows; ++row) {
        // Each head row's K, D, L and E run the leave step of their column.
        onLeave(indexed("K", row), &head::leaveKFactor);
        onLeave(indexed("D", row), &head::leaveDiameter);
        onLeave(indexed("L", row), &head::leaveLength);
        onLeave(indexed("E", row), &head::leaveElevation);
    }
}

QLineEdit* Head::lineEdit(const QString& name) const {
    return child<QLineEdit>(name);
}

std::string Head::textOf(const std::string& name) const {
    const QLineEdit* field = lineEdit(QString::fromStdString(name));
    // A missing control reads as empty text.
    return field ? field->text().toStdString() : std::string();
}

void Head::setText(const std::string& name, const std::string& text) {
    QLineEdit* field = lineEdit(QString::fromStdString(name));
    const QString value = QString::fromStdString(text);
    // A box whose text is already the same is left untouched.
    if (field && field->text() != value) {
        field->setText(value);
    }
}

UnitSystem Head::windowUnits() const {
    // Any caption other than the English one counts as International.
    return captionOf(QStringLiteral("Label1")) == kEnglishElevationCaption
               ? UnitSystem::English
               : UnitSystem::International;
}

QString Head::logic() const {
    return captionOf(QStringLiteral("Logic"));
}

// ---- Fields as a record -------------------------------------------------------------------

head::HeadSheet Head::sheet() const {
    head::HeadSheet s;
    s.units = windowUnits();
    s.logic = logic().toStdString();
    const auto checked = [this](const char* name) {
        return findChild<QRadioButton*>(QString::fromUtf8(name))->isChecked();
    };
    // Actual when neither Forty nor Ten is checked.
    s.schedule = checked("Forty") ? head::Schedule::Forty
                 : checked("Ten") ? head::Schedule::Ten
                                  : head::Schedule::Actual;
    s.exponent054 = checked("Option2");
    s.cFactor = textOf("Cfactor");
    s.elev = textOf("Elev");
    s.keq = textOf("Keq");
    s.flow = textOf("Flow");
    s.pres = textOf("Pres");
    // P covers every pressure row; the other columns cover the head rows only.
    for (std::size_t i = 0; i < kPressureRows; ++i) {
        s.P[i] = textOf(head::rowName("P", i));
    }
    for (HeadColumn column : head::kHeadColumns) {
        head::RowTexts& texts = head::columnTexts(s, column);
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            texts[i] = textOf(head::rowName(head::columnName(column), i));
        }
    }
    return s;
}

void Head::setSheet(const head::HeadSheet& s) {
    // Units are not written here: the unit captions, which windowUnits reads, are set through
    // applyUnitCaptions.
    setText("Logic", s.logic);
    const char* schedule = s.schedule == head::Schedule::Forty ? "Forty"
                           : s.schedule == head::Schedule::Ten ? "Ten"
                                                               : "Actual";
    // Checking one option unchecks the others of its frame.
    findChild<QRadioButton*>(QString::fromUtf8(schedule))->setChecked(true);
    findChild<QRadioButton*>(QString::fromUtf8(s.exponent054 ? "Option2" : "Option1"))
        ->setChecked(true);
    setText("Cfactor", s.cFactor);
    setText("Elev", s.elev);
    setText("Keq", s.keq);
    setText("Flow", s.flow);
    setText("Pres", s.pres);
    for (std::size_t i = 0; i < kPressureRows; ++i) {
        setText(head::rowName("P", i), s.P[i]);
    }
    for (HeadColumn column : head::kHeadColumns) {
        const head::RowTexts& texts = head::columnTexts(s, column);
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            setText(head::rowName(head::columnName(column), i), texts[i]);
        }
    }
}

// ---- Steps --------------------------------------------------------------------------------

template <class Calculation>
void Head::runStep(Calculation calculation) {
    // apply writes boxes and moves focus, which fires more left signals; the guard stops those
    // from starting a step inside another.
    if (busy_) {
        return;
    }
    // The step always gets a fresh snapshot of every box.
    apply(calculation(sheet()));
}

bool Head::apply(const head::HeadResult& result) {
    // busy_ covers the message boxes too, since a modal box takes the focus from a field and would
    // fire its left signal.
    busy_ = true;
    for (const head::HeadMessage& message : result.messages) {
        showError(QString::fromStdString(message.text), qs(head::kHeadErrorTitle));
    }
    setSheet(result.sheet);
    // focus names a box to scroll into view and focus, for example the field a message refers to.
    if (result.focus) {
        if (QLineEdit* field = lineEdit(QString::fromStdString(*result.focus))) {
            showRowField(field);
            field->setFocus(Qt::OtherFocusReason);
        }
    }
    busy_ = false;
    // True only when the step raised no message; calculateOutputs relies on this.
    return result.messages.empty();
}

bool Head::eventFilter(QObject* watched, QEvent* event) {
    // Window switches and popups are ignored, so only moving to another control of the window runs
    // the check.
    if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("Command1"))) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            runStep(&head::leaveFirstFit);
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

// ---- Scrolling ----------------------------------------------------------------------------

void Head::scrollRowsTo(int value) {
    // Clamps to 0..maximum, so Page Down on the last page stops at the end.
    scrollBar_->setValue(std::clamp(value, 0, scrollBar_->maximum()));
}

void Head::scrollRowsBy(int delta) {
    scrollRowsTo(scrollBar_->value() + delta);
}

// A row box that takes the focus is scrolled into view.
void Head::showRowField(QWidget* field) {
    if (field->parentWidget() != rowsPanel_) {
        return;
    }
    // Panel coordinates match the scroll value, because the panel is moved to −value.
    const int top = field->y();
    const int bottom = top + field->height();
    const int view = rowsArea_->height();
    const int value = scrollBar_->value();
    const bool wasBusy = busy_;
    busy_ = true;  // scrolling to a field leaves the focus where it is going
    // For example, a view of 210 px at value 0 and a box at y 300, 19 high, scrolls to 319 − 210 =
    // 109.
    if (top < value) {
        scrollRowsTo(top);
    } else if (bottom > value + view) {
        scrollRowsTo(bottom - view);
    }
    busy_ = wasBusy;
}

// ---- Commands -----------------------------------------------------------------------------

void Head::calcKCommand() {
    if (busy_) {
        return;
    }
    // Bypasses runStep so the returned flow can decide whether the outputs count as current.
    const head::HeadResult result = head::calcK(sheet());
    apply(result);
    // CalcK does nothing without a flow and a pressure: outputs it did not write stay as
    // they were, current or not.
    if (head::fieldValue(result.sheet.flow) > 0) {
        markOutputsCurrent();
    }
}

void Head::calcGridCommand() {
    runStep(&head::calcGrid);
}

bool Head::calculateOutputs() {
    // CalcGrid must pass without a message before CalcK runs; after CalcK, outputsCurrent reports
    // whether Keq, flow and pressure were written.
    if (busy_ || !apply(head::calcGrid(sheet()))) {
        return false;
    }
    calcKCommand();
    if (!outputsCurrent()) {
        showError(QStringLiteral("Nothing was pasted: the line has no flow or no pressure to "
                                 "calculate Keq from. Enter the pressure at the first head and "
                                 "the K factors of the heads."),
                  qs(head::kHeadErrorTitle));
    }
    return outputsCurrent();
}

QString Head::workName() const {
    return logic() == qs(head::kHeadModeHead) ? QStringLiteral("the worksheet") : QString();
}

QString Head::inputsState() const {
    return fieldsState(outputNames());
}

void Head::clearOutputs() {
    for (const char* name : {"Keq", "Flow", "Pres"}) {
        setText(name, "0");
    }
}

// Stale outputs are kept as "0", so a save or print never shows results of inputs that have since
// changed.
head::HeadSheet Head::keptSheet() const {
    head::HeadSheet kept = sheet();
    if (!outputsCurrent()) {
        kept.keq = kept.flow = kept.pres = "0";
    }
    return kept;
}

// Writing with busy_ set and inputs quiet means no step runs and no change is recorded. Afterwards
// the sheet counts as current and kept.
void Head::showSettledSheet(const head::HeadSheet& shown) {
    const bool wasBusy = busy_;
    busy_ = true;
    {
        const QuietInputs quiet(*this);
        setSheet(shown);
    }
    busy_ = wasBusy;
    markOutputsCurrent();
    markWorkKept();
}

void Head::clearCommand() {
    // Keeps the window's unit system and mode. The encoding goes back to UTF-8, so the next save
    // writes a new file's encoding.
    showSettledSheet(head::designSheet(windowUnits(), logic().toStdString()));
    fileEncoding_ = TextEncoding::Utf8;
}

ToolWindow* Head::calculatorWindow() const {
    const QString mode = logic();
    // Grid mode selects the Grid window; any other mode, head mode included, selects the Tree
    // window.
    return program().window(mode == qs(head::kHeadModeGrid) ? WindowId::Grid : WindowId::Tree);
}

// Outputs that no longer describe the line are calculated first (CalcGrid, CalcK); when that
// stops with a message, nothing is pasted.
void Head::pasteCommand() {
    if (!outputsCurrent() && !calculateOutputs()) {
        return;
    }
    // In head mode a missing Demand window leaves the worksheet open and nothing is sent.
    if (logic() == qs(head::kHeadModeHead)) {
        auto* demand = program().windowAs<Demand>(WindowId::Demand);
        if (!demand) {
            return;
        }
        hide();
        demand->receiveWorksheet(captionOf(QStringLiteral("Flow")),
                                 captionOf(QStringLiteral("Pres")),
                                 captionOf(QStringLiteral("Elev")));
        return;
    }
    // With no positive Keq nothing is sent and the worksheet stays open.
    if (!(head::fieldValue(captionOf(QStringLiteral("Keq")).toStdString()) > 0)) {
        return;
    }
    // A calculator that is not a KFactorReceiver gets no K factor, but the worksheet still closes.
    if (auto* calculator = dynamic_cast<KFactorReceiver*>(calculatorWindow())) {
        calculator->receiveKFactor(captionOf(QStringLiteral("Keq")));
    }
    closeToCaller();
}

void Head::exitCommand() {
    // Head mode hides, resets and tells Demand its calculator closed; other modes return to their
    // calculator.
    if (logic() == qs(head::kHeadModeHead)) {
        hide();
        resetDesignState();
        if (auto* demand = program().windowAs<Demand>(WindowId::Demand)) {
            demand->calculatorClosed();
        }
        return;
    }
    closeToCaller();
}

// Closes the worksheet of a calculator's K factor calculation, discarding it, and shows the
// calculator again.
void Head::closeToCaller() {
    // Read before resetDesignState, which rewrites Logic from the design sheet and would change
    // which window calculatorWindow picks.
    ToolWindow* calculator = calculatorWindow();
    hide();
    resetDesignState();
    if (calculator) {
        calculator->showAndFocus();
    }
}

// Undoes openForKFactor. It returns to English and the design title, shows and enables every
// control that call hides or disables, scrolls to the top and forgets the file.
void Head::resetDesignState() {
    busy_ = true;
    const QuietInputs quiet(*this);
    // Quiet inputs and busy_ keep this rewrite from running any step.
    setSheet(head::designSheet(UnitSystem::English));
    applyUnitCaptions(program(), windowName(WindowId::Worksheet), UnitSystem::English);
    setWindowTitle(kDesignCaption);
    for (const char* name : {"Elev", "Label1", "Flow", "Label8", "Pres", "Label10", "Label13",
                             "Actual", "Forty", "Ten"}) {
        control(QString::fromUtf8(name))->show();
    }
    for (const char* name : {"Print", "Open", "Save"}) {
        control(QString::fromUtf8(name))->setEnabled(true);
    }
    scrollRowsTo(0);
    fileTitle_.clear();
    fileEncoding_ = TextEncoding::Utf8;
    busy_ = false;
    markOutputsCurrent();
    markWorkKept();
}

void Head::openForKFactor(const QString& mode, UnitSystem calculatorUnits, const QString& kFactor) {
    // Starts from the design state, then sets the calculator's mode, units, K factor and first
    // pressure.
    resetDesignState();
    const QuietInputs quiet(*this);
    setText("Logic", mode.toStdString());
    setWindowTitle(kKFactorCaption);
    applyUnitCaptions(program(), windowName(WindowId::Worksheet), calculatorUnits);
    setText("K(0)", kFactor.toStdString());
    setText("P(0)", (calculatorUnits == UnitSystem::English ? kCalculatorFirstPressureEnglish
                                                            : kCalculatorFirstPressureInternational)
                        .toStdString());
    // Elevation, flow and pressure are hidden and the file commands disabled, leaving only the K
    // factor calculation.
    for (const char* name : {"Elev", "Label1", "Flow", "Label8", "Pres", "Label10"}) {
        control(QString::fromUtf8(name))->hide();
    }
    for (const char* name : {"Print", "Open", "Save"}) {
        control(QString::fromUtf8(name))->setEnabled(false);
    }
    if (calculatorUnits == UnitSystem::International) {
        for (const char* name : {"Label13", "Actual", "Forty", "Ten"}) {
            control(QString::fromUtf8(name))->hide();
        }
    }
    // The prefilled values count as current and kept, so they are not taken for unsaved work.
    markOutputsCurrent();
    markWorkKept();
    showAndFocus();
}

void Head::fitCommand(int row) {
    auto* friction = program().windowAs<Friction>(WindowId::Friction);
    // Does nothing without a Friction window or for a row outside the head rows.
    if (!friction || row < 0 || row >= static_cast<int>(kHeadRows)) {
        return;
    }
    const auto text = [this, row](const char* column) {
        return captionOf(indexed(column, static_cast<std::size_t>(row)));
    };
    // Friction gets the row's diameter and length with the C factor and units; a length comes back
    // through receivePipeLength.
    friction->openFromHead(windowUnits(), row, captionOf(QStringLiteral("Cfactor")), text("D"),
                           text("L"));
}

void Head::receivePipeLength(int row, const QString& length) {
    if (row < 0 || row >= static_cast<int>(kHeadRows)) {
        return;
    }
    QWidget* box = control(indexed("L", static_cast<std::size_t>(row)));
    // An empty length leaves L as it was, but the focus still moves to the box.
    if (!length.isEmpty()) {
        setCaption(indexed("L", static_cast<std::size_t>(row)), length);
    }
    if (box) {
        box->setFocus(Qt::OtherFocusReason);
    }
}

void Head::openFrom(const QString& caller, UnitSystem /*units*/) {
    // Only a call from the Demand window switches to head mode and the design title.
    if (caller == windowName(WindowId::Demand)) {
        setCaption(QStringLiteral("Logic"), qs(head::kHeadModeHead));
        setWindowTitle(kDesignCaption);
    }
}

void Head::printCommand() {
    const ReportPrinter::Pictures pictures{{QStringLiteral("logo"), program().logoImage()}};
    // Prints keptSheet, so stale outputs print as zero; the file title is the last name opened or
    // saved.
    ReportPrinter::print(program().platform(), this,
                         head::buildHeadReport(keptSheet(), fileTitle_.toStdString()), pictures);
}

void Head::openCommand() {
    // The window is disabled while the dialog is open, so no step or key reaches it.
    setEnabled(false);
    const QString path = program().platform().openFileName(
        this, QStringLiteral("Open Head by Head Worksheet"), qs(head::kHeadFileFilter));
    setEnabled(true);
    if (path.isEmpty()) {
        return;
    }
    const head::HeadFileReadResult file =
        head::readHeadFile(toPath(path), windowUnits(), logic().toStdString());
    // A refused file leaves every box as it was.
    if (!file.ok()) {
        showError(QString::fromStdString(*file.error) +
                      QStringLiteral("\n\nThe file was not opened; no field was changed."),
                  qs(head::kHeadErrorTitle));
        return;
    }
    // Values the field checks refuse are still shown, so the user can mend them; they are listed
    // afterwards in the file's own units.
    showSettledSheet(file.sheet);
    fileEncoding_ = file.encoding;
    fileTitle_ = QFileInfo(path).fileName();
    setWindowTitle(kDesignCaption + QStringLiteral(" - ") + QFileInfo(path).absoluteFilePath());
    showRefusedFileValues(path, file.problems, file.fileUnits, windowUnits(),
                          qs(head::kHeadErrorTitle));
}

void Head::saveCommand() {
    saveThroughDialog(program().platform(), this,
                      {.dialogTitle = QStringLiteral("Save Head by Head Worksheet"),
                       .filter = qs(head::kHeadFileFilter),
                       .errorTitle = qs(head::kHeadErrorTitle),
                       .write =
                           [this](const QString& path) {
                               // Writes the kept sheet in the encoding of the file last opened, or
                               // UTF-8 after Clear or reset.
                               return head::writeHeadFile(toPath(path), keptSheet(), fileEncoding_);
                           },
                       .written =
                           [this](const QString& fullPath) {
                               // The title shows the saved path, and the work counts as kept.
                               fileTitle_ = QFileInfo(fullPath).fileName();
                               setWindowTitle(kDesignCaption + QStringLiteral(" - ") + fullPath);
                               markWorkKept();
                           }});
}

}  // namespace floquist
