#pragma once

#include <QImage>
#include <ostream>
#include <string>
#include <vector>

#include <QPageSize>

class QPagedPaintDevice;

namespace floquist {

class MainWindow;

// The paper a graph is printed on unless told otherwise: the default printer's (else the
// locale's), the same for "Prin&t" and for `floquist graph`.
QPageSize defaultGraphPageSize();

// The graph as the user sees it: the canvas with its axis labels, title block and logo.
QImage graphPicture(MainWindow& graph);

// Paints the graph's picture on a page in landscape: at the top-left corner of the printable
// area, 0.9 of the page's width wide and in the proportion of a letter page in landscape
// (8.5 by 11 inches) high, whatever the screen's proportions. False when painting cannot
// start.
bool paintGraphPage(QPagedPaintDevice& device, const QImage& picture);

// `floquist graph FILE.grf [--auto] [--page letter|a4] [-o OUT.pdf|OUT.png] [--margins
// [--json]]`: opens the graph file in its own unit system as the program's "&Open" does, plots
// it as "&Graph" does at the smallest limits (or as "&AutoGraph" with --auto), and writes the
// graph to a landscape PDF page (of defaultGraphPageSize unless --page names one) or a PNG
// picture; with --margins it prints the margin table on `out` (as JSON with --json). Runs
// without a display. `args` are the whole command line; returns the exit status: 0 written,
// 1 the file could not be opened or the output not written, 2 bad usage. Nothing is written on
// failure.
int runGraphExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace floquist
