/*
 * Builds the main graph window: a canvas with the paper, twelve flow and twelve pressure caption
 * labels, a logo, a title block and a margin panel, plus menus whose actions and submenus are kept
 * by object name for lookup. The unit system is not stored on its own; it is read back from the
 * red flow unit caption, so a unit switch must rewrite captions, limit items and data window
 * captions together. Tool windows come from the Program; madeWindow gives only windows already
 * created, so the commands skip the rest. Commands that would discard work first hand a list of
 * unsaved works to settleUnsavedWork and stop when it refuses.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include "app/Annotation.h"
#include "app/InstalledData.h"
#include "app/MarginPanel.h"
#include "ui/Canvas.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "app/GraphFileFields.h"
#include "app/Splash.h"
#include "app/TitleBlock.h"
#include "ui/ToolWindow.h"
#include "ui/UnitCaptions.h"
#include "core/Product.h"
#include "core/RecordFile.h"
#include "graph/Paper.h"

namespace floquist {

namespace {

// Addresses of the web items.
constexpr const char* kTutorialAddress = "https://floquist.example.org/tutorials/%1";
constexpr const char* kHomeAddress = "https://floquist.example.org/";
constexpr const char* kUpdatesAddress = "https://floquist.example.org/updates";

// The order in which the visible tool windows are shown again when the main window is
// activated.
constexpr WindowId kActivationOrder[] = {
    WindowId::MultiDemand, WindowId::Demand,    WindowId::TitleBlock, WindowId::Discharge,
    WindowId::Grid,        WindowId::GridTables, WindowId::GridLayout, WindowId::Worksheet,
    WindowId::Supply,      WindowId::Pumps,     WindowId::Tree,       WindowId::Gradient,
    WindowId::Friction,    WindowId::Network};

// The calculators, which the unit switch and Clear close.
constexpr WindowId kCalculatorWindows[] = {WindowId::Grid, WindowId::Tree, WindowId::Worksheet,
                                           WindowId::Network};
// The windows whose work is kept in a file of their own, which Exit and Clear ask about.
constexpr WindowId kWorkWindows[] = {WindowId::Grid, WindowId::Tree, WindowId::Worksheet,
                                     WindowId::Network, WindowId::Pumps};
// The data windows whose captions the unit switches set.
constexpr WindowId kUnitSwitchedWindows[] = {WindowId::Demand, WindowId::MultiDemand,
                                             WindowId::Supply};
// The windows whose fields the graph file saves.
constexpr WindowId kGraphDataWindows[] = {WindowId::Supply, WindowId::Demand,
                                          WindowId::MultiDemand};

// One limit menu item: the action's object name, by which switchUnits finds the action again, its
// menu caption, and the limit passed to setFlowLimit or setPressureLimit.
struct LimitItem {
    const char* name;
    const char* caption;
    int limit;
};

// Only the English items start visible; the international ones are made hidden in createMenus, and
// switchUnits toggles both sets by name.
constexpr LimitItem kEnglishFlowItems[] = {
    {"mnu1000", "&a. 1,000 gpm", 1000}, {"mnu1500", "&b. 1,500 gpm", 1500},
    {"mnu2000", "&c. 2,000 gpm", 2000}, {"mnu3000", "&d. 3,000 gpm", 3000},
    {"mnu5000", "&e. 5,000 gpm", 5000}, {"mnu10000", "&f. 10,000 gpm", 10000}};
constexpr LimitItem kInternationalFlowItems[] = {{"mnuB5000", "&a. 5,000 lpm", 5000},
                                                 {"mnuB10000", "&b. 10,000 lpm", 10000},
                                                 {"mnuB20000", "&c. 20,000 lpm", 20000},
                                                 {"mnuB30000", "&d. 30,000 lpm", 30000},
                                                 {"mnuB40000", "&e. 40,000 lpm", 40000}};
constexpr LimitItem kEnglishPressureItems[] = {{"mnu100", "&a. 100 psi", 100},
                                               {"mnu150", "&b. 150 psi", 150},
                                               {"mnu200", "&c. 200 psi", 200},
                                               {"mnu300", "&d. 300 psi", 300},
                                               {"mnu400", "&e. 400 psi", 400}};
constexpr LimitItem kInternationalPressureItems[] = {{"mnuB5", "&a. 5 bar", 5},
                                                     {"mnuB10", "&b. 10 bar", 10},
                                                     {"mnuB15", "&c. 15 bar", 15},
                                                     {"mnuB20", "&d. 20 bar", 20},
                                                     {"mnuB30", "&e. 30 bar", 30}};

QString toQString(std::string_view text) {
    // The explicit length means the view need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The axis labels: 255 twips high, bold 8.25-point sans-serif; the unit captions red.
QLabel* makeAxisLabel(QWidget* parent, const QString& name, double width, Qt::Alignment align,
                      bool red) {
    // The label is a child of the canvas, so the canvas owns and deletes it; the caller keeps only
    // the pointer.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(align | Qt::AlignVCenter);
    label->resize(twipsToPixels(width), twipsToPixels(255));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    label->setFont(font);
    if (red) {
        label->setStyleSheet(QStringLiteral("color: red"));
    }
    return label;
}

}  // namespace

QString MainWindow::productCaption() {
    return toQString(productTitle());
}

MainWindow::MainWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("Graph"));
    // A fixed single border without a maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(productCaption());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // The canvas, labels, title block and margins are made first, because the menu commands and
    // the hooks set up below use them.
    createCanvas();
    new Annotation(*this);
    createActions();
    createMenus();
    program_.setMainWindow(this);
    // A data window made after a unit switch takes the captions the switch gave it.
    program_.windowMade = [this](ToolWindow& window) {
        for (WindowId id : kUnitSwitchedWindows) {
            if (switchedUnits_ && window.objectName() == windowName(id)) {
                applyUnitCaptions(program_, window.objectName(), *switchedUnits_);
            }
        }
        // A graph data window made now is as the graph was last kept: in its design state.
        for (WindowId id : kGraphDataWindows) {
            // Only while a kept state exists: adding the new window's state to it keeps its
            // arrival from counting as a change in graphWorkChanged.
            if (keptGraphWork_ && window.objectName() == windowName(id)) {
                keptGraphWork_->insert(window.objectName(), window.fieldsState());
            }
        }
    };
    // A change of the screen's work area runs the start-up sequence again for the new layout.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            // While a work area override is set, workArea returns that override anyway, so a
            // screen change would not alter the layout and is ignored.
            if (!workAreaOverride_) {
                startUp();
            }
        });
    }
}

void MainWindow::createCanvas() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    canvas_ = new Canvas(central);
    canvas_->move(0, 0);

    logo_ = new QLabel(canvas_);
    logo_->setObjectName(QStringLiteral("Picture2"));
    logo_->setAutoFillBackground(true);

    titleBlock_ = new TitleBlockFrame(canvas_);
    margins_ = new MarginPanel(*canvas_);
    connect(titleBlock_, &TitleBlockFrame::activated, this, &MainWindow::showTitleBlockEntry);

    // Design widths of the axis labels, twips.
    const double flowWidths[12] = {375, 330, 330, 375, 495, 495, 495, 495, 495, 495, 495, 495};
    for (int i = 0; i < 12; ++i) {
        const bool centred = i >= 1 && i <= 9;
        flowLabels_[static_cast<std::size_t>(i)] =
            makeAxisLabel(canvas_, QStringLiteral("Flow(%1)").arg(i), flowWidths[i],
                          centred || i == 11 ? Qt::AlignHCenter : Qt::AlignRight, i == 11);
        presLabels_[static_cast<std::size_t>(i)] =
            makeAxisLabel(canvas_, QStringLiteral("Pres(%1)").arg(i), i == 11 ? 420 : 375,
                          Qt::AlignRight, i == 11);
    }
    // The pressure unit caption is then made shorter than the others: 180 twips high instead of
    // 255.
    presLabels_[11]->resize(twipsToPixels(420), twipsToPixels(180));
    // The limits are read from these two captions and are never shown.
    flowLabels_[10]->setVisible(false);
    presLabels_[10]->setVisible(false);
    // The design state is English, so the labels start with the captions the English unit switch
    // gives; units() therefore reads English until a switch changes label 11.
    const graph::AxisCaptions captions = graph::unitSwitchCaptions(UnitSystem::English);
    for (std::size_t i = 0; i < 12; ++i) {
        flowLabels_[i]->setText(toQString(captions.flow[i]));
        presLabels_[i]->setText(toQString(captions.pressure[i]));
    }

    connect(canvas_, &Canvas::doubleClicked, this, [this](double, double) {});
}

// Stores each action under its object name for action() and allActions(); a repeated name would
// replace the earlier lookup entry while both stay in the menu. Only actions with a shortcut get
// the event filter, which swallows their shortcuts while another window is active.
QAction* MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption,
                             const QString& shortcut) {
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) {
        item->setShortcut(QKeySequence(shortcut));
        item->setShortcutContext(Qt::WindowShortcut);
        item->installEventFilter(this);
    }
    menu->addAction(item);
    actions_.insert(name, item);
    return item;
}

void MainWindow::createActions() {
    // F1 opens the help at the topic the last help item left.
    auto* f1 = new QAction(this);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    f1->setShortcutContext(Qt::WindowShortcut);
    f1->installEventFilter(this);
    addAction(f1);
    connect(f1, &QAction::triggered, this, [this] { help(helpTopic_, helpTopic_); });
}

void MainWindow::createMenus() {
    auto topMenu = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        // Menus are stored by name like the actions, for menu().
        menus_.insert(name, m);
        return m;
    };
    auto subMenu = [this](QMenu* parent, const QString& name, const QString& caption) {
        QMenu* m = parent->addMenu(caption);
        m->setObjectName(name);
        // The item that opens the submenu carries the same name, so it too can be found by name
        // among the parent's actions.
        m->menuAction()->setObjectName(name);
        menus_.insert(name, m);
        // Opening the submenu redraws empty paper, before an item is chosen.
        connect(m, &QMenu::aboutToShow, this, &MainWindow::clearscreen);
        return m;
    };

    QMenu* file = topMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(addItem(file, "mnuOpen", "&Open", "F2"), &QAction::triggered, this,
            &MainWindow::openGraphFile);
    connect(addItem(file, "mnuSave", "&Save", "F3"), &QAction::triggered, this,
            &MainWindow::saveGraphFile);
    connect(addItem(file, "mnuPrint", "Prin&t", "Ctrl+P"), &QAction::triggered, this,
            &MainWindow::printGraph);
    connect(addItem(file, "mnuExit", "E&xit", "Ctrl+X"), &QAction::triggered, this,
            &MainWindow::exitCommand);

    QMenu* edit = topMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    connect(addItem(edit, "mnuUndo", "&Undo", "Ctrl+Z"), &QAction::triggered, this,
            &MainWindow::undo);
    connect(addItem(edit, "mnuRedo", "R&edo", "Ctrl+Y"), &QAction::triggered, this,
            &MainWindow::redo);
    connect(addItem(edit, "mnuCopy", "&Copy", "Ctrl+C"), &QAction::triggered, this,
            &MainWindow::copyGraph);
    connect(addItem(edit, "mnuClear", "Clea&r", "Ctrl+R"), &QAction::triggered, this,
            &MainWindow::clearCommand);

    QMenu* view = topMenu(QStringLiteral("mnuView"), QStringLiteral("&View"));
    connect(addItem(view, "mnuTitle", "&Title", "Ctrl+T"), &QAction::triggered, this,
            [this] { titleBlock_->setVisible(titleBlock_->isHidden()); });
    connect(addItem(view, "mnuMargins", "&Margins"), &QAction::triggered, this,
            [this] { margins_->setWanted(!margins_->wanted()); });
    QMenu* flow = subMenu(view, QStringLiteral("mnuFlow"), QStringLiteral("&Flow Limits"));
    for (const LimitItem& item : kEnglishFlowItems) {
        connect(addItem(flow, item.name, item.caption), &QAction::triggered, this,
                [this, limit = item.limit] { setFlowLimit(limit); });
    }
    // The international items exist from the start but hidden, so a unit switch only changes their
    // visibility and never adds or removes items.
    for (const LimitItem& item : kInternationalFlowItems) {
        QAction* a = addItem(flow, item.name, item.caption);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, limit = item.limit] { setFlowLimit(limit); });
    }
    QMenu* pres = subMenu(view, QStringLiteral("mnuPres"), QStringLiteral("&Pressure Limits"));
    for (const LimitItem& item : kEnglishPressureItems) {
        connect(addItem(pres, item.name, item.caption), &QAction::triggered, this,
                [this, limit = item.limit] { setPressureLimit(limit); });
    }
    for (const LimitItem& item : kInternationalPressureItems) {
        QAction* a = addItem(pres, item.name, item.caption);
        a->setVisible(false);
        connect(a, &QAction::triggered, this,
                [this, limit = item.limit] { setPressureLimit(limit); });
    }
    QMenu* unit = subMenu(view, QStringLiteral("mnuUnit"), QStringLiteral("&Unit"));
    connect(addItem(unit, "mnuUS", "&English", "Ctrl+E"), &QAction::triggered, this,
            [this] { switchUnitsCommand(UnitSystem::English); });
    connect(addItem(unit, "mnuUK", "&International", "Ctrl+I"), &QAction::triggered, this,
            [this] { switchUnitsCommand(UnitSystem::International); });
    connect(addItem(unit, "mnuDefault", "&Set Current Units As Default"), &QAction::triggered, this,
            &MainWindow::setCurrentUnitsAsDefault);

    QMenu* dataMenu = topMenu(QStringLiteral("mnuData"), QStringLiteral("&Data"));
    connect(addItem(dataMenu, "mnuDemand", "&Demand", "Ctrl+D"), &QAction::triggered, this,
            [this] { showDataWindow(WindowId::Demand); });
    connect(addItem(dataMenu, "mnuMDemand", "&Multi-Demand", "Ctrl+M"), &QAction::triggered, this,
            [this] { showDataWindow(WindowId::MultiDemand); });
    connect(addItem(dataMenu, "mnuSupply", "&Supply", "Ctrl+S"), &QAction::triggered, this,
            [this] { showDataWindow(WindowId::Supply); });
    // The pump window is not among kUnitSwitchedWindows, so it takes the current units' captions
    // each time it is opened from this item.
    connect(addItem(dataMenu, "mnuMPump", "&Pump Rating", "Ctrl+Q"), &QAction::triggered, this,
            [this] {
                showDataWindow(WindowId::Pumps);
                applyUnitCaptions(program_, windowName(WindowId::Pumps), units());
            });
    connect(addItem(dataMenu, "mnuNetwork", "&Network", "Ctrl+K"), &QAction::triggered, this, [this] {
        // window() may give no window; then the item does nothing.
        if (ToolWindow* network = program_.window(WindowId::Network)) {
            network->openFromMenu();
            network->showAndFocus();
        }
    });

    QMenu* graphMenu = topMenu(QStringLiteral("mnuGraph"), QStringLiteral("&Graph"));
    connect(addItem(graphMenu, "mnuGraphDemandSupply", "&Graph", "Ctrl+G"), &QAction::triggered,
            this, &MainWindow::plotEverything);
    connect(addItem(graphMenu, "mnuAuto", "&AutoGraph", "Ctrl+A"), &QAction::triggered, this,
            &MainWindow::autoGraph);
    // Graph commands with no visible menu entry; they stay reachable by object name through
    // action() and can still be triggered.
    const struct {
        const char* name;
        const char* caption;
        void (MainWindow::*command)();
    } hidden[] = {{"mnuGraphMPump", "Graph MPump", &MainWindow::plotPumps},
                  {"mnuGraphMDemand", "Graph Multi-Demand", &MainWindow::plotMultiDemand},
                  {"mnuGraphDemand", "Graph &Demand", &MainWindow::plotDemand},
                  {"mnuGraphSupply", "Graph &Supply", &MainWindow::plotSupply}};
    for (const auto& h : hidden) {
        QAction* a = addItem(graphMenu, h.name, h.caption);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, h.command);
    }

    QMenu* utilities = topMenu(QStringLiteral("mnuUtilities"), QStringLiteral("&Utilities"));
    connect(addItem(utilities, "mnuFriction", "&Friction Loss or C factor"), &QAction::triggered,
            this, [this] { showUtility(WindowId::Friction); });
    connect(addItem(utilities, "mnuDischarge", "&Orifice Discharge"), &QAction::triggered, this,
            [this] { showUtility(WindowId::Discharge); });
    connect(addItem(utilities, "mnuGradient", "&Gradient"), &QAction::triggered, this,
            [this] { showUtility(WindowId::Gradient); });

    QMenu* helpMenu = topMenu(QStringLiteral("Help"), QStringLiteral("&Help"));
    // Each help item opens one topic and sets the topic that F1 opens next.
    connect(addItem(helpMenu, "mnuHelp", "&Help"), &QAction::triggered, this,
            [this] { help(0, 101); });
    // The four tutorial items share one address pattern with their number put in at %1; i is
    // captured by value, so each item keeps its own number.
    for (int i = 1; i <= 4; ++i) {
        static const char* const captions[] = {
            "Web Tutorial &1 - Graph", "Web Tutorial &2 - Supply/Demand",
            "Web Tutorial &3 - Grid/Tree", "Web Tutorial &4 - Head/Gradient"};
        connect(addItem(helpMenu, QStringLiteral("mnuTutorial%1").arg(i), captions[i - 1]),
                &QAction::triggered, this,
                [this, i] { openWebPage(QString::fromUtf8(kTutorialAddress).arg(i)); });
    }
    connect(addItem(helpMenu, "mnuWebsite", "&Website Home Page"), &QAction::triggered, this,
            [this] { openWebPage(QString::fromUtf8(kHomeAddress)); });
    connect(addItem(helpMenu, "mnuUpdate", "&Updates"), &QAction::triggered, this,
            &MainWindow::askForUpdates);
    connect(addItem(helpMenu, "mnuEULA", "&End-User License Agreement"), &QAction::triggered, this,
            [this] { help(113, 0); });
}

// An unknown name gives nullptr, the QHash default value.
QAction* MainWindow::action(const QString& name) const {
    return actions_.value(name);
}
QMenu* MainWindow::menu(const QString& name) const {
    return menus_.value(name);
}
QList<QAction*> MainWindow::allActions() const {
    return actions_.values();
}
QWidget* MainWindow::titleBlock() const {
    return titleBlock_;
}

QImage MainWindow::logoImage() const {
    // Gives an empty image when placeLogo found no logo.
    return logo_->pixmap().toImage();
}

QRect MainWindow::paperArea() const {
    // The white paper: (0.05 W, 20) to (W - 20, 0.9 H) in canvas twips.
    const double w = canvas_->width();
    const double h = canvas_->height();
    // For W = 10000 and H = 8000 the corners are (500, kPaperMargin) and (10000 − kPaperMargin,
    // 7200) before conversion. They are then mapped to screen coordinates, so the rectangle is in
    // global pixels.
    const QPoint topLeft(twipsToPixels(0.05 * w), twipsToPixels(graph::kPaperMargin));
    const QPoint bottomRight(twipsToPixels(w - graph::kPaperMargin), twipsToPixels(0.9 * h));
    return QRect(canvas_->mapToGlobal(topLeft), canvas_->mapToGlobal(bottomRight));
}

QString MainWindow::flowUnitCaption() const {
    return flowLabels_[11]->text();
}

UnitSystem MainWindow::units() const {
    // Only the exact text GPM means English; any other text, including an empty caption, counts as
    // International.
    return flowUnitCaption() == QLatin1String("GPM") ? UnitSystem::English
                                                     : UnitSystem::International;
}

QSize MainWindow::workArea() const {
    if (workAreaOverride_) {
        return *workAreaOverride_;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area is assumed.
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

// The window is pinned at the top-left and fixed to the work area, so it cannot be resized. The
// canvas gets 99% of its width and 95% of its height: 1280 by 800 gives 1267 by 760, the fractions
// cut off by the int cast.
void MainWindow::layoutToWorkArea() {
    const QSize area = workArea();
    move(0, 0);
    setFixedSize(area);
    const QSize canvasSize(static_cast<int>(0.99 * area.width()),
                           static_cast<int>(0.95 * area.height()));
    // setCanvasSize is skipped when both the widget and its picture already have the size.
    if (canvas_->size() != canvasSize || canvas_->picture().size() != canvasSize) {
        canvas_->setCanvasSize(canvasSize);
    }
    centralWidget()->setMinimumSize(canvasSize);
}

void MainWindow::placeLogo() {
    const QString logoPath = logoFilePath();
    const QPixmap logo = logoPath.isEmpty() ? QPixmap() : QPixmap(logoPath);
    // A missing or unreadable logo leaves a cleared, zero-size label, so nothing covers the paper.
    if (logo.isNull()) {
        logo_->clear();
        logo_->resize(0, 0);
        return;
    }
    logo_->setPixmap(logo);
    logo_->resize(logo.size());
    const double w = canvas_->width();
    // Right edge 20 twips in from the canvas's right side, top 120 twips down. The pixmap width is
    // subtracted after conversion because it is already in pixels.
    logo_->move(twipsToPixels(w - 20) - logo.width(), twipsToPixels(120));
}

void MainWindow::placeAxisLabels() {
    const auto layout = graph::paperLayout(canvas_->width(), canvas_->height());
    // When paperLayout gives no layout, the labels and title block stay where they were.
    if (!layout) {
        return;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        flowLabels_[i]->move(twipsToPixels(layout->flowLabels[i].left),
                             twipsToPixels(layout->flowLabels[i].top));
        presLabels_[i]->move(twipsToPixels(layout->pressureLabels[i].left),
                             twipsToPixels(layout->pressureLabels[i].top));
    }
    titleBlock_->move(twipsToPixels(layout->titleBlock.left),
                      twipsToPixels(layout->titleBlock.top));
    // Spacing is worked out again after the move, because it depends on where the labels now are.
    spaceFlowCaptions();
}

// Redraws empty paper and drops the undo history and the margins' state. Opening any submenu also
// calls this, so opening a limit or unit submenu discards the drawn graph and its history.
void MainWindow::clearscreen() {
    history_.reset();
    layoutToWorkArea();
    canvas_->resetDrawn();
    margins_->forget();
    graph::drawPaper(*canvas_);
    placeAxisLabels();
}

void MainWindow::startUp(SplashScreen splashScreen) {
    if (splashScreen == SplashScreen::Show) {
        // An existing splash is found by name and reused, so a repeated start-up after a screen
        // change makes no second splash.
        auto* splash = findChild<Splash*>(QStringLiteral("Splash1"));
        if (!splash) {
            splash = new Splash(this);
        }
        splash->showFor(workArea());
    }
    layoutToWorkArea();
    clearscreen();
    placeLogo();
    readDefaultUnits();
    // The history is reset again and the empty paper stored as its first snapshot, so undo has a
    // base to return to.
    history_.reset();
    history_.store(*canvas_);
    // The state after start-up, including any default units read, counts as kept, so nothing is
    // reported as unsaved right after start.
    markGraphWorkKept();
}

// ---- Work a reset would discard ----------------------------------------------------------

QHash<QString, QString> MainWindow::graphWorkState() const {
    // Maps each made graph data window's name to its fields state, plus one entry joining the four
    // title block texts with newlines; comparing two such maps tells whether graph work changed.
    QHash<QString, QString> state;
    // A data window not made yet holds its design state; it joins when it is made.
    for (WindowId id : kGraphDataWindows) {
        if (const ToolWindow* w = program_.madeWindow(id)) {
            state.insert(w->objectName(), w->fieldsState());
        }
    }
    QString title;
    for (const char* name : {"Title", "Description", "Date1", "Name1"}) {
        // A title label that is not found is skipped.
        if (const QLabel* label = titleBlock_->label(QString::fromUtf8(name))) {
            title += label->text() + QLatin1Char('\n');
        }
    }
    state.insert(QStringLiteral("title block"), title);
    return state;
}

void MainWindow::markGraphWorkKept() {
    keptGraphWork_ = graphWorkState();
}

bool MainWindow::graphWorkChanged() const {
    // Before the first markGraphWorkKept nothing counts as changed.
    return keptGraphWork_ && graphWorkState() != *keptGraphWork_;
}

std::vector<UnsavedWork> MainWindow::unsavedWorks(std::span<const WindowId> windows,
                                                  bool graph) {
    // One entry per made window in the list, plus the graph itself when graph is true. The graph
    // entry holds its caption, a change test and the save command, each capturing this.
    std::vector<UnsavedWork> works;
    for (WindowId id : windows) {
        // A window not made yet holds no work.
        if (ToolWindow* w = program_.madeWindow(id)) {
            works.push_back(unsavedWorkOf(*w));
        }
    }
    if (graph) {
        works.push_back({QStringLiteral("the graph"), [this] { return graphWorkChanged(); },
                         [this] { saveGraphFile(); }});
    }
    return works;
}

void MainWindow::switchUnitsCommand(UnitSystem newUnits) {
    // Only the calculators and the graph are asked about; a refusal leaves the units as they were.
    if (settleUnsavedWork(program_.platform(), this,
                          unsavedWorks(kCalculatorWindows, true),
                          QStringLiteral("switching units"))) {
        switchUnits(newUnits);
    }
}

void MainWindow::exitCommand() {
    if (settleUnsavedWork(program_.platform(), this,
                          unsavedWorks(kWorkWindows, true),
                          QStringLiteral("exiting"))) {
        // The menu Exit and closing the window ask the same question over the same windows.
        program_.platform().quit();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (settleUnsavedWork(program_.platform(), this,
                          unsavedWorks(kWorkWindows, true),
                          QStringLiteral("exiting"))) {
        QMainWindow::closeEvent(event);
    } else {
        // Ignoring the event keeps the main window open when the user refuses.
        event->ignore();
    }
}

void MainWindow::readDefaultUnits() {
    QFile file(QStringLiteral("Default.ini"));
    if (!file.open(QIODevice::ReadOnly)) {
        return;  // no default: the design state, English, stays
    }
    // The first line, up to its CR or LF, must be the word exactly; anything else (another
    // case, blanks around it) leaves the design state. A longer first line is cut short here,
    // but never to one of the two words.
    constexpr qint64 kLongestLine = 64;
    // For example, a first line "English\r\n" is cut at the CR to "English", and "International\n"
    // loses its LF, so both match; "english" matches neither.
    QByteArray first = file.readLine(kLongestLine);
    const qsizetype end = first.indexOf('\r');
    if (end >= 0) {
        first.truncate(end);
    }
    if (first.endsWith('\n')) {
        first.chop(1);
    }
    if (first == "English") {
        switchUnits(UnitSystem::English);
    } else if (first == "International") {
        switchUnits(UnitSystem::International);
    }
}

// Closes the calculators, clears the data windows, then rewrites every caption and limit item for
// the new system, and finally keeps the cleared state. Step 7 touches only made windows; the
// windowMade hook gives the rest the same captions later.
void MainWindow::switchUnits(UnitSystem newUnits) {
    // A window not made yet is in its design state, closed and clear: only the captions of
    // step 7 are left for it, which it takes when it is made.
    switchedUnits_ = newUnits;
    // 1. Close the calculators.
    for (WindowId id : kCalculatorWindows) {
        if (ToolWindow* w = program_.madeWindow(id)) {
            // exitCommand on each made calculator.
            w->exitCommand();
        }
    }
    // 2 to 4. Clear the data windows; the demand windows are hidden.
    if (ToolWindow* supply = program_.madeWindow(WindowId::Supply)) {
        supply->clearCommand();
    }
    for (WindowId id : {WindowId::Demand, WindowId::MultiDemand}) {
        if (ToolWindow* w = program_.madeWindow(id)) {
            w->hide();
            w->clearCommand();
        }
    }
    // 5. Axis labels at the smallest limits of the new system.
    const graph::AxisCaptions captions = graph::unitSwitchCaptions(newUnits);
    for (std::size_t i = 0; i < 12; ++i) {
        flowLabels_[i]->setText(toQString(captions.flow[i]));
        presLabels_[i]->setText(toQString(captions.pressure[i]));
    }
    spaceFlowCaptions();
    // 6. The limit items of the new system.
    const bool english = newUnits == UnitSystem::English;
    for (const LimitItem& item : kEnglishFlowItems) {
        // action() is dereferenced without a check; every limit name here was given an action in
        // createMenus.
        action(QString::fromUtf8(item.name))->setVisible(english);
    }
    for (const LimitItem& item : kEnglishPressureItems) {
        action(QString::fromUtf8(item.name))->setVisible(english);
    }
    for (const LimitItem& item : kInternationalFlowItems) {
        action(QString::fromUtf8(item.name))->setVisible(!english);
    }
    for (const LimitItem& item : kInternationalPressureItems) {
        action(QString::fromUtf8(item.name))->setVisible(!english);
    }
    // 7. Captions of the data windows.
    for (WindowId id : kUnitSwitchedWindows) {
        if (program_.madeWindow(id)) {
            applyUnitCaptions(program_, windowName(id), newUnits);
        }
    }
    // The cleared state after the switch becomes the kept state, so the switch itself is not
    // reported as unsaved work.
    markGraphWorkKept();
}

void MainWindow::setCurrentUnitsAsDefault() {
    // Writes the word for the units the flow caption shows, followed by CRLF, the form
    // readDefaultUnits accepts. An error text, when one is returned, is shown in a message.
    const std::string line = units() == UnitSystem::English ? "English\r\n" : "International\r\n";
    if (const auto error = writeTextFileAtomically("Default.ini", line)) {
        program_.platform().message(
            this,
            QStringLiteral("The default units could not be saved in Default.ini: %1")
                .arg(QString::fromStdString(*error)),
            QStringLiteral("Default Units Error"), Platform::Buttons::Ok, Platform::Icon::Critical);
    }
}

void MainWindow::setFlowLimit(int limit) {
    // A limit with no captions changes nothing. Only captions 0 to 10 are replaced; 11, the unit
    // caption, stays, so units() is unaffected.
    const auto captions = graph::flowCaptionsForLimit(limit);
    if (!captions) {
        return;
    }
    for (std::size_t i = 0; i < 11; ++i) {
        flowLabels_[i]->setText(toQString((*captions)[i]));
    }
    spaceFlowCaptions();
}

// On a narrow paper neighbouring flow captions meet ("100" and "200" on an 800-pixel screen):
// a caption that would come closer than one digit's width to the one before it is not shown.
// Its text stays, and it shows again when the paper is wide enough.
void MainWindow::spaceFlowCaptions() {
    // With '0' 6 pixels wide, a centred label with box centre 100 and text 18 wide starts at 91.
    // If the last shown caption ended at 88, the gap of 3 is under 6, so this label is hidden.
    // Empty labels stay visible and do not move previousRight.
    std::optional<int> previousRight;
    for (std::size_t i = 0; i <= 9; ++i) {
        QLabel* label = flowLabels_[i];
        const int gap = label->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        const QRect box = label->geometry();
        // The left edge is where the text itself starts, taken from the text width and not from
        // the label box.
        const int left = label->alignment() & Qt::AlignRight ? box.right() + 1 - width
                                                            : box.center().x() - width / 2;
        const bool shown =
            label->text().isEmpty() || !previousRight || left - *previousRight >= gap;
        label->setVisible(shown);
        if (shown && !label->text().isEmpty()) {
            previousRight = left + width;
        }
    }
}

void MainWindow::setPressureLimit(int limit) {
    // Unlike the flow limit, the pressure captions get no spacing pass afterwards.
    const auto captions = graph::pressureCaptionsForLimit(limit);
    if (!captions) {
        return;
    }
    for (std::size_t i = 0; i < 11; ++i) {
        presLabels_[i]->setText(toQString((*captions)[i]));
    }
}

void MainWindow::clearCommand() {
    if (!settleUnsavedWork(program_.platform(), this,
                           unsavedWorks(kWorkWindows, true),
                           QStringLiteral("clearing"))) {
        return;
    }
    // Windows not made yet are clear already.
    for (WindowId id : kCalculatorWindows) {
        ToolWindow* calculator = program_.madeWindow(id);
        // Only enabled calculators are closed, and each one closed also hides the demand window.
        if (calculator && calculator->isEnabled()) {
            calculator->exitCommand();
            if (ToolWindow* demand = program_.madeWindow(WindowId::Demand)) {
                demand->hide();
            }
        }
    }
    for (WindowId id :
         {WindowId::Demand, WindowId::MultiDemand, WindowId::Supply, WindowId::Pumps}) {
        if (ToolWindow* w = program_.madeWindow(id)) {
            w->clearCommand();
        }
    }
    forgetGraphFileEncoding(*this);
    // The four title labels get back their placeholder texts; they are used without a null check.
    titleBlock_->label(QStringLiteral("Title"))->setText(QStringLiteral("Title"));
    titleBlock_->label(QStringLiteral("Description"))->setText(QStringLiteral("Description"));
    titleBlock_->label(QStringLiteral("Date1"))->setText(QStringLiteral("Date"));
    titleBlock_->label(QStringLiteral("Name1"))->setText(QStringLiteral("Name"));
    setWindowTitle(productCaption());
    clearscreen();
    // The cleared graph becomes the kept state, so clearing is not itself unsaved work.
    markGraphWorkKept();
}

void MainWindow::pushSnapshot() {
    history_.push(*canvas_);
    // The margin panel records which history position holds this picture, for followHistory on
    // undo and redo.
    margins_->pictureStored(history_.HistoryPos);
}

void MainWindow::undo() {
    // Steps back one position, only when that snapshot exists.
    if (history_.HistoryPos > 0 && history_.has(history_.HistoryPos - 1)) {
        --history_.HistoryPos;
        history_.restore(history_.HistoryPos, *canvas_);
        margins_->followHistory(history_.HistoryPos);
    }
}

void MainWindow::redo() {
    // Redo jumps straight to HistoryTop, not one step forward, when that snapshot exists.
    if (history_.has(history_.HistoryTop)) {
        history_.HistoryPos = history_.HistoryTop;
        history_.restore(history_.HistoryPos, *canvas_);
        margins_->followHistory(history_.HistoryPos);
    }
}

void MainWindow::showTitleBlockEntry() {
    if (ToolWindow* entry = program_.window(WindowId::TitleBlock)) {
        entry->showAndFocus();
    }
}

void MainWindow::showDataWindow(WindowId id) {
    if (ToolWindow* w = program_.window(id)) {
        w->showAndFocus();
    }
}

void MainWindow::showUtility(WindowId id) {
    ToolWindow* w = program_.window(id);
    const QString name = windowName(id);
    if (!w) {
        return;
    }
    // The friction and discharge windows take their captions before they are shown, the
    // gradient window right after.
    if (id != WindowId::Gradient) {
        applyUnitCaptions(program_, name, units());
    }
    w->openFromMenu();
    w->showAndFocus();
    if (id == WindowId::Discharge) {
        // After showing, the discharge window's Exit caption is set to carry an access key.
        w->setCaption(QStringLiteral("Exit"), QStringLiteral("E&xit"));
    }
    if (id == WindowId::Gradient) {
        applyUnitCaptions(program_, name, units());
    }
}

void MainWindow::help(int topic, int topicAfter) {
    // Shows the topic now and remembers topicAfter for the next F1.
    program_.platform().showHelp(this, topic);
    helpTopic_ = topicAfter;
}

void MainWindow::openWebPage(const QString& address) {
    if (!program_.platform().openUrl(address)) {
        program_.platform().message(
            this, QStringLiteral("There was an error when trying to open a default browser"),
            QStringLiteral("Error"), Platform::Buttons::Ok, Platform::Icon::Critical);
    }
}

void MainWindow::askForUpdates() {
    const auto reply = program_.platform().message(
        this,
        QStringLiteral("The user must shutdown Floquist to install updates via the web.  Would "
                       "you like to shutdown Floquist at this time?"),
        QStringLiteral("Shutdown Notification"), Platform::Buttons::YesNo);
    // The updates page opens whatever the answer; only Yes then goes on to exitCommand, which can
    // still be refused over unsaved work.
    openWebPage(QString::fromUtf8(kUpdatesAddress));
    if (reply == Platform::Reply::Yes) {
        exitCommand();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Menu shortcuts act while the main window is active. The toolkit also offers them to the
    // tool windows it owns; there they are ignored, so that Ctrl+R while typing in the supply
    // window does not clear the data being typed.
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched) &&
        QApplication::activeWindow() != this) {
        // Returning true swallows the shortcut, so its action does not trigger.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Each time the main window becomes active, each made tool window that is visible is shown and
    // raised in kActivationOrder, which keeps it above the main window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (WindowId id : kActivationOrder) {
            ToolWindow* w = program_.madeWindow(id);
            if (w && w->isVisible()) {
                w->show();
                w->raise();
            }
        }
    }
}

}  // namespace floquist
