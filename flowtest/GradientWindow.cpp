/*
 * Runs the gradient analysis tool window. It lays out Location, Flow, Stat, Resid, Loss and
 * CFactor fields in design twips, checks fields when the user leaves them, and wires five buttons
 * to commands. CalcLoss passes the pressures to calculateGradientLosses and writes the loss texts
 * back. CalcC asks chooseGradientStretch for a stretch, then opens the Friction window with the
 * flow and that loss; receiveCFactor later puts a C factor into the first zero CFactor box. The
 * unit system is read back from Label4's caption. Exit re-enables the main window, hides this one
 * and restores the design state.
 */
#include "flowtest/GradientWindow.h"

#include <algorithm>

#include <QEvent>
#include <QPushButton>

#include "core/NumberFormat.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ReportPrinter.h"
#include "ui/UnitCaptions.h"
#include "flowtest/GradientCalc.h"
#include "flowtest/GradientReport.h"
#include "friction/FrictionWindow.h"
#include "friction/WindowFields.h"

namespace floquist {

namespace {

// These int copies of the shared sizes serve the Qt-side loops and indexedName.
constexpr int kGauges = static_cast<int>(kGradientGauges);
constexpr int kStretches = static_cast<int>(kGradientStretches);
constexpr int kLocations = static_cast<int>(kGradientLocations);

// Layout, twips: the flow row under its headings, then one row per gauge; a stretch's loss
// and C factor stand on the row of its far gauge.
constexpr double kLocationLeft = 120;
constexpr double kLocationWidth = 1320;
constexpr double kStatLeft = 1560;
constexpr double kResidLeft = 2880;
constexpr double kLossLeft = 4200;
constexpr double kCFactorLeft = 5520;
constexpr double kNumberWidth = 1200;
constexpr double kCFactorWidth = 960;
constexpr double kFlowHeadingTop = 120;
constexpr double kFlowRowTop = 390;
constexpr double kGaugeHeadingTop = 840;
constexpr double kFirstGaugeTop = 1110;
constexpr double kRowPitch = 360;
// 1110 + 10 × 360 + 180 puts the buttons at 4890 twips, and the design height works out to 5445.
constexpr double kButtonsTop = kFirstGaugeTop + kGauges * kRowPitch + 180;
constexpr double kButtonWidth = 1200;
constexpr double kButtonPitch = 1290;
constexpr double kDesignWidth = 6600;
constexpr double kDesignHeight = kButtonsTop + 375 + 180;

// Design names of the gauges; gauge 1, the remote gauge, has a trailing blank.
QString designLocation(int index) {
    if (index == 0) {
        return QStringLiteral("Flow");
    }
    return index == 1 ? QStringLiteral("Gauge1 ") : QStringLiteral("Gauge%1").arg(index);
}

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

Gradient::Gradient(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Gradient, QStringLiteral("Gradient Analysis"), owner) {
    createControls();
    connectChecks();
}

// The C factor goes into the first CFactor box that reads 0; if none reads 0, it is dropped.
// Because losses are consecutive from stretch 0, this is normally the stretch CalcC handed off.
void Gradient::receiveCFactor(const QString& cFactor) {
    for (int stretch = 0; stretch < kStretches; ++stretch) {
        const QString name = indexedName(QStringLiteral("CFactor"), stretch);
        if (fieldValue(this, name) == 0) {
            setText(name, cFactor);
            return;
        }
    }
}

QString Gradient::gradientFlow() const {
    return textOf(QStringLiteral("Flow"));
}

void Gradient::createControls() {
    addLabel(QStringLiteral("Label1"), QStringLiteral("Location"), kLocationLeft, kFlowHeadingTop,
             kLocationWidth);
    addLabel(QStringLiteral("Label4"), QStringLiteral("Flow (gpm)"), kStatLeft, kFlowHeadingTop,
             kNumberWidth);
    addField(indexedName(QStringLiteral("Location"), 0), designLocation(0), kLocationLeft,
             kFlowRowTop, kLocationWidth);
    addField(QStringLiteral("Flow"), QStringLiteral("0"), kStatLeft, kFlowRowTop, kNumberWidth);

    addLabel(QStringLiteral("Label2"), QStringLiteral("Static (psi)"), kStatLeft, kGaugeHeadingTop,
             kNumberWidth);
    addLabel(QStringLiteral("Label3"), QStringLiteral("Resid (psi)"), kResidLeft, kGaugeHeadingTop,
             kNumberWidth);
    addLabel(QStringLiteral("Label5"), QStringLiteral("Loss (psi)"), kLossLeft, kGaugeHeadingTop,
             kNumberWidth);
    addLabel(QStringLiteral("Label6"), QStringLiteral("C factor"), kCFactorLeft, kGaugeHeadingTop,
             kCFactorWidth);
    for (int gauge = 0; gauge < kGauges; ++gauge) {
        const double top = kFirstGaugeTop + gauge * kRowPitch;
        addField(indexedName(QStringLiteral("Location"), gauge + 1), designLocation(gauge + 1),
                 kLocationLeft, top, kLocationWidth);
        addField(indexedName(QStringLiteral("Stat"), gauge), QStringLiteral("0"), kStatLeft, top,
                 kNumberWidth);
        addField(indexedName(QStringLiteral("Resid"), gauge), QStringLiteral("0"), kResidLeft, top,
                 kNumberWidth);
        // Gauge 0 is the near end of the first stretch and ends no stretch, so its row has no Loss
        // or CFactor box.
        if (gauge > 0) {
            addField(indexedName(QStringLiteral("Loss"), gauge - 1), QStringLiteral("0"), kLossLeft,
                     top, kNumberWidth)
                ->installEventFilter(this);
            addField(indexedName(QStringLiteral("CFactor"), gauge - 1), QStringLiteral("0"),
                     kCFactorLeft, top, kCFactorWidth)
                ->installEventFilter(this);
        }
    }

    // Each entry gives an object name, a caption whose & marks the mnemonic, and the command the
    // button runs; the buttons go left to right, 1290 twips apart from 120.
    const struct {
        const char* name;
        const char* caption;
        void (Gradient::*command)();
    } buttons[] = {{"CalcLoss", "Calc&Loss", &Gradient::calcLossCommand},
                   {"CalcC", "C&alcC", &Gradient::calcCCommand},
                   {"Print", "Prin&t", &Gradient::printCommand},
                   {"Clear", "Clea&r", &Gradient::clearCommand},
                   {"Exit", "E&xit", &Gradient::exitCommand}};
    double left = 120;
    for (const auto& b : buttons) {
        connect(addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption), left,
                          kButtonsTop, kButtonWidth),
                &QPushButton::clicked, this, b.command);
        left += kButtonPitch;
    }
    setDesignSize(kDesignWidth, kDesignHeight);
}

// Leaving any one Stat or Resid box checks its whole column, not only the box that was left.
void Gradient::connectChecks() {
    const auto onLeaving = [this](const QString& name, auto check) {
        auto* field = qobject_cast<EntryField*>(control(name));
        connect(field, &EntryField::left, this, check);
    };
    onLeaving(QStringLiteral("Flow"), [this] { checkColumn(QStringLiteral("Flow")); });
    for (int gauge = 0; gauge < kGauges; ++gauge) {
        onLeaving(indexedName(QStringLiteral("Stat"), gauge),
                  [this] { checkColumn(QStringLiteral("Stat")); });
        onLeaving(indexedName(QStringLiteral("Resid"), gauge),
                  [this] { checkColumn(QStringLiteral("Resid")); });
    }
    // Leaving any location checks all eleven names and cuts each one that is too long, showing the
    // message once per cut name.
    for (int location = 0; location < kLocations; ++location) {
        onLeaving(indexedName(QStringLiteral("Location"), location), [this] { checkLocations(); });
    }
}

void Gradient::checkColumn(const QString& base) {
    // A base with no rule in the current unit table is not checked. Flow is passed with a count of
    // 0; the Stat and Resid columns are passed with kGauges.
    if (const FieldRule* rule = findFieldRule(gradientFieldRules(units()), s(base))) {
        checkFields(*this, *rule, base, base == QLatin1String("Flow") ? 0 : kGauges,
                    q(kGradientErrorTitle));
    }
}

void Gradient::checkLocations() {
    for (int location = 0; location < kLocations; ++location) {
        const QString name = indexedName(QStringLiteral("Location"), location);
        if (const std::optional<std::string> cut = shortenedLocation(s(textOf(name)))) {
            showError(q(kLocationTooLongMessage), q(kGradientErrorTitle));
            setText(name, QString::fromStdString(*cut));
        }
    }
}

// A name that has no line edit reads as an empty string, and setText below ignores it.
QString Gradient::textOf(const QString& name) const {
    const QLineEdit* field = textField(this, name);
    return field ? field->text() : QString();
}

void Gradient::setText(const QString& name, const QString& text) {
    if (QLineEdit* field = textField(this, name)) {
        field->setText(text);
    }
}

void Gradient::setAll(const QString& base, int count, const QString& text) {
    for (int i = 0; i < count; ++i) {
        setText(indexedName(base, i), text);
    }
}

// The window's unit state lives only in this caption: any text other than exactly "Flow (gpm)"
// counts as International.
UnitSystem Gradient::units() const {
    return captionOf(QStringLiteral("Label4")) == QLatin1String("Flow (gpm)")
               ? UnitSystem::English
               : UnitSystem::International;
}

void Gradient::openFromMenu() {
    // The main window shows the window and then sets its captions; the fields are those the
    // user left (a C factor hand-off may be under way), or the design texts after an Exit.
}

void Gradient::resetToDesign() {
    for (EntryField* field : findChildren<EntryField*>()) {
        field->reset();
    }
    // Only the unit-bearing captions are reset, to their English texts; Label1 and Label6 carry no
    // unit.
    for (const char* label : {"Label4", "Label2", "Label3", "Label5"}) {
        const QString name = QString::fromUtf8(label);
        setCaption(name, unitCaption(objectName(), name, UnitSystem::English));
    }
}

// ---- Commands ----

void Gradient::calcLossCommand() {
    // Pressures are read as numbers, while the Loss boxes are passed as texts so that skipped
    // stretches keep whatever they show.
    GradientLossInput input;
    for (int gauge = 0; gauge < kGauges; ++gauge) {
        const auto k = static_cast<std::size_t>(gauge);
        input.stat[k] = fieldValue(this, indexedName(QStringLiteral("Stat"), gauge));
        input.resid[k] = fieldValue(this, indexedName(QStringLiteral("Resid"), gauge));
    }
    for (int stretch = 0; stretch < kStretches; ++stretch) {
        input.loss[static_cast<std::size_t>(stretch)] =
            s(textOf(indexedName(QStringLiteral("Loss"), stretch)));
    }
    const GradientLossResult result = calculateGradientLosses(input);
    // Stretch by stretch: a negative loss is reported when its stretch is reached, then its
    // box is zeroed and the next stretch is written.
    for (int stretch = 0; stretch < kStretches; ++stretch) {
        const auto i = static_cast<std::size_t>(stretch);
        // A linear search is enough, since there are at most nine stretches.
        if (std::find(result.negativeStretches.begin(), result.negativeStretches.end(), i) !=
            result.negativeStretches.end()) {
            showError(q(kNegativeLossMessage), q(kGradientErrorTitle));
        }
        setText(indexedName(QStringLiteral("Loss"), stretch),
                QString::fromStdString(result.loss[i]));
    }
}

void Gradient::calcCCommand() {
    GradientCInput input;
    input.units = units();
    input.flow = fieldValue(this, QStringLiteral("Flow"));
    for (int stretch = 0; stretch < kStretches; ++stretch) {
        const auto i = static_cast<std::size_t>(stretch);
        input.loss[i] = s(textOf(indexedName(QStringLiteral("Loss"), stretch)));
        input.cFactor[i] = s(textOf(indexedName(QStringLiteral("CFactor"), stretch)));
    }
    const GradientCResult result = chooseGradientStretch(input);
    // If no Friction window is registered, nothing happens and no message is shown. Friction
    // receives the raw Flow text and the chosen stretch's loss text.
    if (result.status == GradientCStatus::HandOff) {
        if (auto* friction = program().windowAs<Friction>(WindowId::Friction)) {
            friction->openFromGradient(
                units(), textOf(QStringLiteral("Flow")),
                textOf(indexedName(QStringLiteral("Loss"), static_cast<int>(result.stretch))));
        }
        return;
    }
    showError(QString::fromStdString(result.message), QString::fromStdString(result.title));
    // Only a missing flow resets Flow to "0" and moves the focus there; the other refusals leave
    // every field as it is.
    if (result.status == GradientCStatus::MissingFlow) {
        setText(QStringLiteral("Flow"), QStringLiteral("0"));
        control(QStringLiteral("Flow"))->setFocus(Qt::OtherFocusReason);
    }
}

// A double-click on a box named with the Loss or CFactor base followed by "(" zeroes all nine
// boxes of that column. Returning true keeps the event from reaching the line edit itself.
bool Gradient::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString name = watched->objectName();
        for (const char* base : {"Loss", "CFactor"}) {
            if (name.startsWith(QString::fromUtf8(base) + '(')) {
                setAll(QString::fromUtf8(base), kStretches, QStringLiteral("0"));
                return true;
            }
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

// The report is built from the field texts as they stand, without validation; the program logo is
// passed to the printer under the name "logo".
void Gradient::printCommand() {
    GradientReportInput report;
    report.units = units();
    for (int location = 0; location < kLocations; ++location) {
        report.location[static_cast<std::size_t>(location)] =
            s(textOf(indexedName(QStringLiteral("Location"), location)));
    }
    report.flow = s(textOf(QStringLiteral("Flow")));
    for (int gauge = 0; gauge < kGauges; ++gauge) {
        const auto k = static_cast<std::size_t>(gauge);
        report.stat[k] = s(textOf(indexedName(QStringLiteral("Stat"), gauge)));
        report.resid[k] = s(textOf(indexedName(QStringLiteral("Resid"), gauge)));
    }
    for (int stretch = 0; stretch < kStretches; ++stretch) {
        const auto i = static_cast<std::size_t>(stretch);
        report.loss[i] = s(textOf(indexedName(QStringLiteral("Loss"), stretch)));
        report.cFactor[i] = s(textOf(indexedName(QStringLiteral("CFactor"), stretch)));
    }
    ReportPrinter::print(program().platform(), this, buildGradientReport(report),
                         {{QStringLiteral("logo"), program().logoImage()}});
}

// Location names are kept; only the numeric fields return to "0".
void Gradient::clearCommand() {
    setText(QStringLiteral("Flow"), QStringLiteral("0"));
    setAll(QStringLiteral("Stat"), kGauges, QStringLiteral("0"));
    setAll(QStringLiteral("Resid"), kGauges, QStringLiteral("0"));
    setAll(QStringLiteral("Loss"), kStretches, QStringLiteral("0"));
    setAll(QStringLiteral("CFactor"), kStretches, QStringLiteral("0"));
}

// The fields are reset after hiding, so the next menu open shows design texts; without an Exit,
// openFromMenu keeps what the user left.
void Gradient::exitCommand() {
    program().mainWindow().setEnabled(true);
    hide();
    resetToDesign();
}

}  // namespace floquist
