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
#include "network/NetworkWindow.h"
#include "pump/MPumpWindow.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/MDemandWindow.h"
#include "supplydemand/SupplyWindow.h"
#include "tree/TreeCalcWindow.h"

#include "app/TitleBlock.h"

namespace floquist {

namespace {

template <class W>
void addFactory(Program& program, QWidget* owner, const char* name) {
    program.addWindowFactory(QString::fromUtf8(name),
                             [&program, owner] { return new W(program, owner); });
}

}  // namespace

void createToolWindows(Program& program, QWidget* owner) {
    addFactory<Supply>(program, owner, "Supply");
    addFactory<Demand>(program, owner, "Demand");
    addFactory<MDemand>(program, owner, "MDemand");
    addFactory<MPump>(program, owner, "MPump");
    addFactory<Friction>(program, owner, "Friction");
    addFactory<Discharge>(program, owner, "Discharge");
    addFactory<Gradient>(program, owner, "Gradient");
    addFactory<Head>(program, owner, "Head");
    addFactory<TreeCalc>(program, owner, "TreeCalc");
    addFactory<GridCalc>(program, owner, "GridCalc");
    addFactory<CTable>(program, owner, "CTable");
    addFactory<Gridlay>(program, owner, "Gridlay");
    addFactory<Network>(program, owner, "Network");
    addFactory<TitleBlockEntry>(program, owner, "Titleblock");
}

}  // namespace floquist
