#include "app/MainWindow.h"

// The graph commands: plotting, scale choice, the graph file, printing and copying.

namespace floquist {

void MainWindow::plotSupply() {}
void MainWindow::plotDemand() {}
void MainWindow::plotMultiDemand() {}
void MainWindow::plotPumps() {}
void MainWindow::autoGraph() {}
void MainWindow::openGraphFile() {}
void MainWindow::saveGraphFile() {}
void MainWindow::printGraph() {}
void MainWindow::copyGraph() {}

}  // namespace floquist
