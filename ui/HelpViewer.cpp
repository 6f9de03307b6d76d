/*
 * Shows built-in HTML help in one shared, non-modal dialog. topicHtml maps a topic number to one
 * of three fixed pages. The viewer follows links itself by reading the number after the '#' of a
 * clicked link, so every page's links must name topics as #number.
 */
#include "ui/HelpViewer.h"

#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace floquist {

namespace {

// The links #101 and #113 below are topic numbers that topicHtml recognises; the Data, Utilities
// and Units items have no pages of their own.
const char* const kContents = R"(<h2>Floquist help</h2>
<p>Floquist checks whether a water supply can deliver what a sprinkler system demands, on
N<sup>1.85</sup> graph paper: flow runs to the right on a scale proportional to flow raised to
the power 1.85 and pressure runs up on a linear scale, so a supply plots as a straight line.</p>
<ul>
<li><a href="#101">The graph</a>: limits, AutoGraph, printing, copying, undo and notes.</li>
<li><b>Data</b>: the Supply window (flow test, fire pump or booster pump, hose allowance,
losses, elevation), the Demand window (with in-rack sprinklers and the tree, grid and
head-by-head calculators) and the Multi-Demand window (up to ten described demands).</li>
<li><b>Utilities</b>: friction loss or C factor, orifice discharge, gradient analysis.</li>
<li><b>Units</b>: View, Unit switches between English (gpm, psi, ft, in) and International
(lpm, bar, m, mm) units; "Set Current Units As Default" keeps the choice in Default.ini.</li>
<li><a href="#113">End-User License Agreement</a></li>
</ul>)";

const char* const kGraph = R"(<h2>The graph</h2>
<p><b>Graph</b> (Ctrl+G) draws the demand, the multiple demands, the supply and the pump
tests over the paper as it stands. <b>AutoGraph</b> (Ctrl+A) first chooses flow and pressure
limits that hold everything, then draws. The limits can also be chosen under View: opening
the Flow Limits, Pressure Limits or Unit submenu clears the paper.</p>
<p>Drag with the left mouse button to draw a line, with the right button to draw a note with
a leader; double-click to place a text. Undo (Ctrl+Z) steps back one picture, Redo (Ctrl+Y)
returns to the newest. Print (Ctrl+P) prints the window in landscape; Copy (Ctrl+C) puts the
same picture on the clipboard. Click the title block to fill it in.</p>
<p><a href="#0">Contents</a></p>)";

const char* const kLicense = R"(<h2>End-User License Agreement</h2>
<p>Floquist is provided to help qualified engineers check fire sprinkler hydraulics. The
results are only as good as the data entered; the user remains responsible for every design
and for its review under the codes and standards that apply.</p>
<p>The software is provided "as is", without warranty of any kind, express or implied. In no
event shall the authors be liable for any claim, damages or other liability arising from the
use of the software.</p>
<p><a href="#0">Contents</a></p>)";

}  // namespace

// Any number other than 101 and 113, 0 included, gives the contents page.
QString HelpViewer::topicHtml(int topic) {
    switch (topic) {
        case 101:
            return QString::fromUtf8(kGraph);
        case 113:
            return QString::fromUtf8(kLicense);
        default:
            return QString::fromUtf8(kContents);
    }
}

HelpViewer::HelpViewer(QWidget* owner) : QDialog(owner), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Floquist Help"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    // The browser does not follow links itself; each click comes to the lambda below, which swaps
    // the page in place.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { browser_->setHtml(topicHtml(url.fragment().toInt())); });
}

void HelpViewer::showTopic(QWidget* owner, int topic) {
    // QPointer turns null when the viewer is destroyed, so a new one is made then; otherwise the
    // existing viewer is reused and `owner` is ignored, keeping the first owner as parent.
    static QPointer<HelpViewer> viewer;
    if (!viewer) {
        viewer = new HelpViewer(owner);
    }
    viewer->browser_->setHtml(topicHtml(topic));
    viewer->show();
    viewer->raise();
}

}  // namespace floquist
