#include "app/Windows.h"

#include <QPushButton>

#include "ui/Program.h"
#include "app/TitleBlock.h"
#include "ui/ToolWindow.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/MDemandWindow.h"
#include "supplydemand/SupplyWindow.h"
#include "flowtest/DischargeWindow.h"
#include "flowtest/GradientWindow.h"
#include "friction/FrictionWindow.h"
#include "pump/MPumpWindow.h"
#include "tree/TreeCalcWindow.h"

namespace floquist {

namespace {

// A window whose controls are still to come: its name and caption.
ToolWindow* shell(Program& program, const char* name, const char* caption, QWidget* owner) {
    auto* w = new ToolWindow(program, QString::fromUtf8(name), QString::fromUtf8(caption), owner);
    w->resize(400, 300);
    return w;
}

// A demand calculator that this version does not carry yet. The demand window's buttons open
// it like the real one; its Exit returns to the demand window and enables the demand window's
// calculator buttons again, so the demand window is never left with them disabled.
class CalculatorShell : public ToolWindow {
  public:
    CalculatorShell(Program& program, const char* name, const char* caption, QWidget* owner)
        : ToolWindow(program, QString::fromUtf8(name), QString::fromUtf8(caption), owner) {
        setDesignSize(4800, 1800);
        addLabel(QStringLiteral("Unavailable"),
                 QStringLiteral("This calculator is not available in this version."), 240, 240,
                 4320, 500);
        connect(addButton(QStringLiteral("Exit"), QStringLiteral("E&xit"), 1800, 1080, 1200),
                &QPushButton::clicked, this, &CalculatorShell::exitCommand);
    }

    void exitCommand() override {
        hide();
        if (ToolWindow* demand = program().window(QStringLiteral("Demand"))) {
            for (const char* button : {"Tree", "Grid", "cmdHead"}) {
                if (QWidget* b = demand->control(QString::fromUtf8(button))) {
                    b->setEnabled(true);
                }
            }
            demand->show();
        }
    }
};

}  // namespace

void createToolWindows(Program& program, QWidget* owner) {
    program.addWindow(new Supply(program, owner));
    program.addWindow(new Demand(program, owner));
    program.addWindow(new MDemand(program, owner));
    program.addWindow(new MPump(program, owner));
    program.addWindow(new Friction(program, owner));
    program.addWindow(new Discharge(program, owner));
    program.addWindow(new Gradient(program, owner));
    program.addWindow(new CalculatorShell(program, "Head", "Head by Head Worksheet", owner));
    program.addWindow(new TreeCalc(program, owner));
    program.addWindow(new CalculatorShell(program, "GridCalc", "Grid Calculator", owner));
    program.addWindow(shell(program, "CTable", "Tables", owner));
    program.addWindow(shell(program, "Gridlay", "Grid Layout", owner));
    program.addWindow(new TitleBlockEntry(program, owner));
}

}  // namespace floquist
