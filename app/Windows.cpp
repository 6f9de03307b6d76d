/*
 * Registers one factory per tool window with the Program, each keyed by its WindowId and building
 * that window class from the program and the owner widget. Nothing is constructed here; a window
 * exists only once its factory is called.
 */
#include "app/Windows.h"

#include "ui/Program.h"
#include "ui/ToolWindow.h"
#include "flowtest/DischargeWindow.h"
#include "flowtest/GradientWindow.h"
#include "friction/FrictionWindow.h"
#include "grid/CTableWindow.h"
#include "grid/GridCalcWindow.h"
#include "grid/GridlayWindow.h"
#include "headcalc/HeadWindow.h"
#include "pump/MPumpWindow.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/MDemandWindow.h"
#include "supplydemand/SupplyWindow.h"
#include "tree/TreeCalcWindow.h"
#include "network/NetworkWindow.h"

#include "app/TitleBlock.h"

namespace floquist {

namespace {

template <class W>
void addFactory(Program& program, QWidget* owner, WindowId id) {
    // The lambda holds a reference to program and a copy of the owner pointer, so both must
    // outlive the registered factory; each call builds a new W.
    program.addWindowFactory(id, [&program, owner] { return new W(program, owner); });
}

}  // namespace

// The id passed with each class is its key, not the class name: Head goes under Worksheet and
// TreeCalc under Tree.
void createToolWindows(Program& program, QWidget* owner) {
    addFactory<Supply>(program, owner, WindowId::Supply);
    addFactory<Demand>(program, owner, WindowId::Demand);
    addFactory<MDemand>(program, owner, WindowId::MultiDemand);
    addFactory<MPump>(program, owner, WindowId::Pumps);
    addFactory<Friction>(program, owner, WindowId::Friction);
    addFactory<Discharge>(program, owner, WindowId::Discharge);
    addFactory<Gradient>(program, owner, WindowId::Gradient);
    addFactory<Head>(program, owner, WindowId::Worksheet);
    addFactory<TreeCalc>(program, owner, WindowId::Tree);
    addFactory<GridCalc>(program, owner, WindowId::Grid);
    addFactory<CTable>(program, owner, WindowId::GridTables);
    addFactory<Gridlay>(program, owner, WindowId::GridLayout);
    addFactory<NetworkWindow>(program, owner, WindowId::Network);
    addFactory<TitleBlockEntry>(program, owner, WindowId::TitleBlock);
}

}  // namespace floquist
