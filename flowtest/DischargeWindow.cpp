/*
 * The Orifice Discharge tool window: eight rows of pitot, orifice and coefficient entries with
 * computed flows and a total, plus Calc, Paste, Print, Clear and Exit buttons. A hidden Logic
 * field holds the mode: menu, supply, or a pump test. The mode decides whether Paste is shown,
 * where Paste sends the total, and which window comes back on exit. The unit system is read back
 * from the Pitot heading's caption, which openFor sets from the caller. Calc and Print gather the
 * field texts for calculateDischarge and buildDischargeReport, and Paste hands the total to the
 * caller through DischargeReceiver.
 */
#include "flowtest/DischargeWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/NumberFormat.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "flowtest/DischargeCalc.h"
#include "flowtest/DischargeReceiver.h"
#include "flowtest/DischargeReport.h"
#include "friction/WindowFields.h"

namespace floquist {

namespace {

const QString kModeMenu = QStringLiteral("Flow");
const QString kModeSupply = windowName(WindowId::Supply);
// For pump test index 1, the mode becomes this name followed by "2".
const QString kModePump = windowName(WindowId::Pumps);  // followed by the test number 1 to 3

constexpr int kRows = static_cast<int>(kDischargeRows);
// openFromPump ignores any test outside 0 to 2, and pasteCommand reads the digit back as the test.
constexpr int kPumpTests = 3;  // the pump rating window's field tests

// Layout, twips.
constexpr double kHeadingTop = 120;
constexpr double kFirstRowTop = 420;
constexpr double kRowPitch = 360;
constexpr double kPitotLeft = 120;
constexpr double kOrificeLeft = 1440;
constexpr double kCoeffLeft = 2760;
constexpr double kFlowLeft = 3900;
constexpr double kEntryWidth = 1200;
constexpr double kCoeffWidth = 1020;
constexpr double kFlowWidth = 1200;
// 420 + 8 × 360 + 120 = 3420 twips: 120 below where a ninth row would start.
constexpr double kTotalTop = kFirstRowTop + kRows * kRowPitch + 120;
constexpr double kButtonLeft = 5400;
constexpr double kButtonWidth = 1140;
constexpr double kButtonPitch = 480;
constexpr double kDesignWidth = 6660;
// 3420 + 540 = 3960 twips.
constexpr double kDesignHeight = kTotalTop + 540;

// The boxes whose double-click copies their value down the column wear this background.
const QColor kCopySourceColour(0xFF, 0xC0, 0xC0);

// q passes an explicit length, so the string_view need not be null-terminated.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString& text) {
    return text.toStdString();
}

// Only these three exact texts count as pump modes; the menu mode "Flow" and any other text do
// not.
bool isPumpMode(const QString& mode) {
    return mode == QLatin1String("MPump1") || mode == QLatin1String("MPump2") ||
           mode == QLatin1String("MPump3");
}

}  // namespace

// Order matters: connectChecks looks up controls by name, so they must exist first, and
// resetToDesign needs paste_ and the Logic field.
Discharge::Discharge(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Discharge, QStringLiteral("Orifice Discharge"), owner) {
    setPlacement(Placement::CentredOnOwner);
    createControls();
    connectChecks();
    resetToDesign();
}

void Discharge::createControls() {
    addLabel(QStringLiteral("Label2"), QStringLiteral("Pitot (psi)"), kPitotLeft, kHeadingTop,
             kEntryWidth);
    addLabel(QStringLiteral("Label1"), QStringLiteral("Orifice (in.)"), kOrificeLeft, kHeadingTop,
             kEntryWidth);
    addLabel(QStringLiteral("Label3"), QStringLiteral("   Coeff."), kCoeffLeft, kHeadingTop,
             kCoeffWidth);
    addLabel(QStringLiteral("Label4"), QStringLiteral("Flow (gpm)"), kFlowLeft, kHeadingTop,
             kFlowWidth);
    for (int row = 0; row < kRows; ++row) {
        // Row tops run 420, 780, …, up to 2940 for row 7.
        const double top = kFirstRowTop + row * kRowPitch;
        addField(indexedName(QStringLiteral("Pitot"), row), QStringLiteral("0"), kPitotLeft, top,
                 kEntryWidth);
        EntryField* orifice = addField(indexedName(QStringLiteral("Orifice"), row),
                                       QStringLiteral("0"), kOrificeLeft, top, kEntryWidth);
        EntryField* coeff = addField(indexedName(QStringLiteral("Coeff"), row), QStringLiteral("0"),
                                     kCoeffLeft, top, kCoeffWidth);
        addOutput(indexedName(QStringLiteral("Flow"), row), QStringLiteral("###0.0"), kFlowLeft,
                  top, kFlowWidth);
        // The filter goes on every row, so a double-click on any Orifice or Coeff box copies from
        // row 0.
        orifice->installEventFilter(this);
        coeff->installEventFilter(this);
        if (row == 0) {
            for (EntryField* source : {orifice, coeff}) {
                QPalette palette = source->palette();
                palette.setColor(QPalette::Base, kCopySourceColour);
                source->setPalette(palette);
            }
        }
    }
    QLabel* totalLabel = addLabel(QStringLiteral("Label5"), QStringLiteral("Total:"), kCoeffLeft,
                                  kTotalTop + 15, kCoeffWidth);
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addOutput(QStringLiteral("Total"), QStringLiteral("###0.0"), kFlowLeft, kTotalTop, kFlowWidth);

    const struct {
        const char* name;
        const char* caption;
        void (Discharge::*command)();
    } buttons[] = {{"Calc", "&Calc", &Discharge::calcCommand},
                   {"Paste", "&Paste", &Discharge::pasteCommand},
                   {"Print", "Prin&t", &Discharge::printCommand},
                   {"Clear", "Clea&r", &Discharge::clearCommand},
                   {"Exit", "E&xit", &Discharge::exitCommand}};
    // The buttons stack down from the first row, 480 twips apart: Calc at 420, Paste 900, Print
    // 1380, Clear 1860, Exit 2340.
    double top = kFirstRowTop;
    for (const auto& b : buttons) {
        QPushButton* button = addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                                        kButtonLeft, top, kButtonWidth);
        connect(button, &QPushButton::clicked, this, b.command);
        top += kButtonPitch;
    }
    // updatePaste dereferences paste_, so the button must keep the object name "Paste".
    paste_ = findChild<QPushButton*>(QStringLiteral("Paste"));

    EntryField* logicField = addField(QStringLiteral("Logic"), kModeMenu, 0, 0, 900);
    logicField->hide();
    // Connected after the field is created, so Paste's visibility follows each later Logic change,
    // including those made by openFor and resetToDesign.
    connect(logicField, &QLineEdit::textChanged, this, &Discharge::updatePaste);
    setDesignSize(kDesignWidth, kDesignHeight);
}

void Discharge::connectChecks() {
    for (const char* base : {"Pitot", "Orifice", "Coeff"}) {
        const QString column = QString::fromUtf8(base);
        for (int row = 0; row < kRows; ++row) {
            auto* field = qobject_cast<EntryField*>(control(indexedName(column, row)));
            // column is captured by value. Leaving any field checks all eight rows of its column
            // against the leave-field limits, not the Calc ones.
            connect(field, &EntryField::left, this, [this, column] { checkColumn(column); });
        }
    }
}

void Discharge::checkColumn(const QString& base) {
    // A column with no rule of that name is not checked.
    if (const FieldRule* rule = findFieldRule(dischargeFieldRules(units()), s(base))) {
        checkFields(*this, *rule, base, kRows, q(kOrificeDischargeErrorTitle));
    }
}

// A missing field reads as empty text.
QString Discharge::textOf(const QString& name) const {
    const QLineEdit* field = textField(this, name);
    return field ? field->text() : QString();
}

void Discharge::setText(const QString& name, const QString& text) {
    if (QLineEdit* field = textField(this, name)) {
        field->setText(text);
    }
}

QString Discharge::logic() const {
    return textOf(QStringLiteral("Logic"));
}

UnitSystem Discharge::units() const {
    // An exact caption match; any other caption means International, so the captions are the
    // window's only unit state.
    return captionOf(QStringLiteral("Label2")) == QLatin1String("Pitot (psi)")
               ? UnitSystem::English
               : UnitSystem::International;
}

void Discharge::updatePaste() {
    const QString mode = logic();
    paste_->setVisible(mode == kModeSupply || isPumpMode(mode));
}

void Discharge::resetToDesign() {
    // This also writes "0" into Logic and the outputs; Logic is restored to the menu mode just
    // after.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        field->setText(QStringLiteral("0"));
    }
    setText(QStringLiteral("Logic"), kModeMenu);
    updatePaste();
    // The captions go back to English, so units() reads English until the next openFor.
    setUnitCaptions(UnitSystem::English);
}

void Discharge::setUnitCaptions(UnitSystem captionUnits) {
    for (const char* label : {"Label2", "Label1", "Label4"}) {
        const QString name = QString::fromUtf8(label);
        setCaption(name, unitCaption(objectName(), name, captionUnits));
    }
}

// ---- Openings ----

void Discharge::openFromMenu() {
    // The main window sets the captions; a window open for a caller keeps its caller.
    centreOnOwner();
}

void Discharge::centreOnOwner() {
    if (const QWidget* owner = parentWidget()) {
        // Centres on the owner's frame; without a parent the window stays where it is.
        move(owner->frameGeometry().center() - rect().center());
    }
}

void Discharge::openFor(const QString& mode, UnitSystem callerUnits, const QString& callerWindow) {
    // showCaller reads the old Logic, so it must run before the new mode is written. Re-opening
    // for the same mode brings no caller back.
    if (isVisible() && logic() != mode) {
        showCaller();  // a caller left hidden by an earlier opening comes back
    }
    setUnitCaptions(callerUnits);
    setText(QStringLiteral("Logic"), mode);
    // The caller is found by window name. For a pump this is the pump window's name, without the
    // test digit.
    if (ToolWindow* caller = program().window(callerWindow)) {
        caller->hide();
    }
    centreOnOwner();
    showAndFocus();
}

void Discharge::openFromSupply(UnitSystem supplyUnits) {
    openFor(kModeSupply, supplyUnits, kModeSupply);
}

void Discharge::openFromPump(int test, UnitSystem pumpUnits) {
    if (test < 0 || test >= kPumpTests) {
        return;
    }
    openFor(kModePump + QString::number(test + 1), pumpUnits, kModePump);
}

void Discharge::showCaller() {
    const QString mode = logic();
    if (mode == kModeSupply) {
        if (ToolWindow* supply = program().window(WindowId::Supply)) {
            supply->showAndFocus();
        }
    } else if (isPumpMode(mode)) {
        if (ToolWindow* pumpWindow = program().window(WindowId::Pumps)) {
            pumpWindow->showAndFocus();
        }
    } else {
        // In menu mode there is no caller window, so the main window is re-enabled instead.
        program().mainWindow().setEnabled(true);
    }
}

// ---- Commands ----

void Discharge::calcCommand() {
    DischargeInput input;
    input.units = units();
    for (int row = 0; row < kRows; ++row) {
        DischargeRow& r = input.rows[static_cast<std::size_t>(row)];
        r.pitot = fieldValue(this, indexedName(QStringLiteral("Pitot"), row));
        r.orifice = fieldValue(this, indexedName(QStringLiteral("Orifice"), row));
        r.coeff = fieldValue(this, indexedName(QStringLiteral("Coeff"), row));
    }
    const DischargeResult result = calculateDischarge(input);
    // When a check fails, only the message is shown; Flow and Total keep their earlier texts.
    if (!result.flows) {
        showError(QString::fromStdString(result.message), QString::fromStdString(result.title));
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        setText(indexedName(QStringLiteral("Flow"), row),
                QString::fromStdString(result.flows->flow[static_cast<std::size_t>(row)]));
    }
    setText(QStringLiteral("Total"), QString::fromStdString(result.flows->total));
}

bool Discharge::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString name = watched->objectName();
        for (const char* base : {"Orifice", "Coeff"}) {
            // "Orifice(5)" matches the base "Orifice", but the copy always starts from row 0.
            // Returning true consumes the double-click, so the box does not act on it.
            if (name.startsWith(QString::fromUtf8(base) + '(')) {
                copyDown(QString::fromUtf8(base));
                return true;
            }
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void Discharge::copyDown(const QString& base) {
    const QString source = indexedName(base, 0);
    // The negated comparison also stops on zero, negative and not-a-number values.
    if (!(fieldValue(this, source) > 0)) {
        return;
    }
    const QString text = textOf(source);
    // The text is copied exactly as typed into rows 1 to 7.
    for (int row = 1; row < kRows; ++row) {
        setText(indexedName(base, row), text);
    }
}

void Discharge::pasteCommand() {
    const QString mode = logic();
    if (mode == kModeSupply) {
        pasteTo(WindowId::Supply, 0);
    } else if (isPumpMode(mode)) {
        // "…2" gives test 1; the supply mode always passes 0.
        pasteTo(WindowId::Pumps, mode.right(1).toInt() - 1);
    }
}

void Discharge::pasteTo(WindowId caller, int test) {
    auto* receiver = program().receiverOf<DischargeReceiver>(caller);
    if (!receiver) {
        return;
    }
    std::array<std::string, kDischargeRows> pitots;
    for (int i = 0; i < kRows; ++i) {
        pitots[static_cast<std::size_t>(i)] = s(textOf(indexedName(QStringLiteral("Pitot"), i)));
    }
    // Paste sends the Total text as it stands, without rerunning Calc. The note is built from all
    // eight pitot texts plus row 0's orifice and coefficient.
    const DischargePaste paste{textOf(QStringLiteral("Total")),
                               QString::fromStdString(pumpTestNote(
                                   units(), pitots, s(textOf(QStringLiteral("Orifice(0)"))),
                                   s(textOf(QStringLiteral("Coeff(0)")))))};
    const bool supply = caller == WindowId::Supply;
    switch (receiver->receiveDischarge(test, paste)) {
        case DischargeReceiver::Taken::PastedAndDone:
            // exitCommand brings the caller back, hides this window and resets it.
            exitCommand();
            return;
        case DischargeReceiver::Taken::Pasted:
            showError(q(supply ? kSupplyPastedMessage : kPumpPastedMessage),
                      q(supply ? kSupplyPastedTitle : kPumpPastedTitle));
            return;
        case DischargeReceiver::Taken::Full:
            showError(q(supply ? kSupplyFullMessage : kPumpFullMessage),
                      q(supply ? kSupplyFullTitle : kPumpFullTitle));
            return;
    }
}

void Discharge::printCommand() {
    DischargeReportInput report;
    report.units = units();
    for (int row = 0; row < kRows; ++row) {
        DischargeReportRow& r = report.rows[static_cast<std::size_t>(row)];
        r.pitot = s(textOf(indexedName(QStringLiteral("Pitot"), row)));
        r.orifice = s(textOf(indexedName(QStringLiteral("Orifice"), row)));
        r.coeff = s(textOf(indexedName(QStringLiteral("Coeff"), row)));
        r.flow = s(textOf(indexedName(QStringLiteral("Flow"), row)));
    }
    report.total = s(textOf(QStringLiteral("Total")));
    // Hands over the program's logo image under the name "logo".
    ReportPrinter::print(program().platform(), this, buildDischargeReport(report),
                         {{QStringLiteral("logo"), program().logoImage()}});
}

// Unlike resetToDesign, this keeps the mode and the unit captions, so Paste and the units still
// apply.
void Discharge::clearCommand() {
    for (int row = 0; row < kRows; ++row) {
        for (const char* base : {"Pitot", "Orifice", "Coeff", "Flow"}) {
            setText(indexedName(QString::fromUtf8(base), row), QStringLiteral("0"));
        }
    }
    setText(QStringLiteral("Total"), QStringLiteral("0"));
}

void Discharge::exitCommand() {
    // showCaller must read Logic before resetToDesign turns it back to the menu mode; in the other
    // order the caller would stay hidden.
    showCaller();
    hide();
    resetToDesign();
}

}  // namespace floquist
