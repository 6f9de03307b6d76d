// Access keys at the keyboard: inside a tool window Alt and a letter acts on that window's own
// control, even where the main window's menu bar uses the same letter (Alt+D is "&Data" there
// and "Calc&Dem" in the tree calculator); the menu bar answers its letters while the main
// window is active.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "app/tests/ProgramFixture.h"

namespace floquist {

namespace {

// The access key of a caption ("Calc&Dem" gives 'D'), or 0 when it has none.
QChar accessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return caption[i + 1].toUpper();
            }
            ++i;  // "&&" is a plain ampersand
        }
    }
    return {};
}

// A control of a tool window that has an access key: a button, or a label that leads to its
// field.
struct KeyedControl {
    QWidget* control;
    QChar key;
};

std::vector<KeyedControl> keyedControls(const QWidget& window) {
    std::vector<KeyedControl> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled()) {
            continue;
        }
        QChar key;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            key = accessKey(button->text());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            key = accessKey(label->text());
        }
        if (!key.isNull()) {
            controls.push_back({w, key});
        }
    }
    return controls;
}

QString keyNames(const std::vector<KeyedControl>& controls) {
    QStringList names;
    for (const KeyedControl& c : controls) {
        names << QStringLiteral("%1 (Alt+%2)").arg(c.control->objectName(), c.key);
    }
    return names.join(QStringLiteral(", "));
}

// How each tool window is opened, as a user opens it; the layout and tables windows of the
// grid calculator open from their own buttons after a calculation, here directly.
struct WindowCase {
    const char* window;
    const char* opening;  // drive steps, or empty to show the window directly
};

const WindowCase kWindows[] = {
    {"Supply", R"([{"menu": "mnuSupply"}])"},
    {"Demand", R"([{"menu": "mnuDemand"}])"},
    {"MDemand", R"([{"menu": "mnuMDemand"}])"},
    {"MPump", R"([{"menu": "mnuMPump"}])"},
    {"Friction", R"([{"menu": "mnuFriction"}])"},
    {"Discharge", R"([{"menu": "mnuDischarge"}])"},
    {"Gradient", R"([{"menu": "mnuGradient"}])"},
    {"Head", R"([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])"},
    {"TreeCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])"},
    {"GridCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])"},
    {"CTable", ""},
    {"Gridlay", ""},
    {"Titleblock", R"([{"click": "Graph.Title"}])"},
    {"Network", R"([{"menu": "mnuDemand"}, {"click": "Demand.Network"}])"},
};

class AccessKeysTest : public ProgramFixture, public ::testing::WithParamInterface<WindowCase> {
  protected:
    ToolWindow& window() { return *program().window(QString::fromUtf8(GetParam().window)); }

    // Opens the window the test presses keys in and makes it the active window, as a click
    // into it would.
    void openWindow() {
        if (!window().isVisible()) {
            if (*GetParam().opening != '\0') {
                run(GetParam().opening);
            }
            window().showAndFocus();
        }
        window().raise();
        QApplication::setActiveWindow(&window());
        window().setFocus();
    }

    // The letters of the main window's menu titles ("&File" gives 'F').
    QList<QChar> menuKeys() {
        QList<QChar> keys;
        for (QAction* title : graph().menuBar()->actions()) {
            if (const QChar key = accessKey(title->text()); !key.isNull()) {
                keys << key;
            }
        }
        return keys;
    }

    static void pressAlt(QChar key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : QApplication::activeWindow();
        QTest::keyClick(target, static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
    }
};

TEST_P(AccessKeysTest, EachAccessKeyActsOnItsOwnControlInsideTheWindow) {
    openWindow();
    const std::vector<KeyedControl> controls = keyedControls(window());
    const QList<QChar> menu = menuKeys();
    // Within one window each letter leads to one control; two would only take turns at the
    // focus.
    for (const KeyedControl& a : controls) {
        for (const KeyedControl& b : controls) {
            EXPECT_TRUE(a.control == b.control || a.key != b.key)
                << "Alt+" << QString(a.key).toStdString() << " leads to both "
                << a.control->objectName().toStdString() << " and "
                << b.control->objectName().toStdString();
        }
    }
    std::vector<std::pair<QString, QChar>> shared;
    for (const KeyedControl& keyed : controls) {
        if (menu.contains(keyed.key)) {
            shared.emplace_back(keyed.control->objectName(), keyed.key);
        }
    }
    // Each key in a program just started, as pressing one may change what the next would do
    // (the demand window's "&Grid" opens the grid calculator and holds the other calculators).
    for (const auto& [name, key] : shared) {
        SCOPED_TRACE(QStringLiteral("%1 Alt+%2").arg(name, key).toStdString());
        start();
        openWindow();
        ASSERT_EQ(QApplication::activeWindow(), &window());
        QWidget* control = window().findChild<QWidget*>(name);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            pressAlt(key);
            EXPECT_TRUE(clicked.count() > 0 || clicked.wait(2000)) << "the button was not pressed";
        } else {
            pressAlt(key);
            EXPECT_EQ(QApplication::focusWidget(), qobject_cast<QLabel*>(control)->buddy())
                << "the label's field did not take the focus";
        }
        // No menu of the main window opened instead.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, AccessKeysTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& param) {
                             return std::string(param.param.window);
                         });

using MenuLetters = ProgramFixture;

// The letters the calculators share with the menu bar, found when they were tried: each is
// among the keys the test above presses in its window.
TEST_F(MenuLetters, CalculatorKeysThatShareAMenuLetterAreChecked) {
    const struct {
        const char* window;
        const char* opening;
        const char* control;
        QChar key;
    } shared[] = {
        {"TreeCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])", "cmdCalc", 'D'},
        {"TreeCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])", "Command1", 'V'},
        {"GridCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])", "Calc", 'D'},
        {"GridCalc", R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])", "Command1", 'V'},
        {"Demand", R"([{"menu": "mnuDemand"}])", "cmdHead", 'H'},
        {"Demand", R"([{"menu": "mnuDemand"}])", "Grid", 'G'},
    };
    for (const auto& s : shared) {
        SCOPED_TRACE(std::string(s.window) + "." + s.control);
        start();
        run(s.opening);
        ToolWindow* w = program().window(QString::fromUtf8(s.window));
        auto* button = w->findChild<QAbstractButton*>(QString::fromUtf8(s.control));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(accessKey(button->text()), s.key);
        QList<QChar> menu;
        for (QAction* title : graph().menuBar()->actions()) {
            menu << accessKey(title->text());
        }
        EXPECT_TRUE(menu.contains(s.key));
        const std::vector<KeyedControl> keyed = keyedControls(*w);
        EXPECT_TRUE(std::any_of(keyed.begin(), keyed.end(),
                                [&](const KeyedControl& k) { return k.control == button; }))
            << keyNames(keyed).toStdString();
    }
}

TEST_F(MenuLetters, TheMenuBarAnswersItsLettersWhileTheMainWindowIsActive) {
    run(R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])");
    graph().raise();
    QApplication::setActiveWindow(&graph());
    graph().setFocus();
    QTest::keyClick(&graph(), Qt::Key_D, Qt::AltModifier);
    QMenu* data = nullptr;
    for (QAction* title : graph().menuBar()->actions()) {
        if (accessKey(title->text()) == 'D') {
            data = title->menu();
        }
    }
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isVisible());
    data->close();
}

}  // namespace
}  // namespace floquist
