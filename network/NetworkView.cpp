/*
 * Draws a pipe network in a widget: pipes as lines coloured by velocity band after a Calc, node
 * symbols, names and values laid out so they do not overlap, a legend, the design area and the
 * most demanding sprinkler. setPicture loads the geometry and the maps from table rows to drawing
 * indexes; setResults, clearResults and setOutOfDate decide whether colours and values show. A
 * Transform (scale and drawing centre cx, cy over a pixel area) turns drawing coordinates into
 * pixels; fitToView, zoomBy and panBy change it, and userMoved_ stops refits on resize or new
 * results once the user has moved the view. paintNetwork serves both the screen and renderFitted,
 * and a LabelPlaces shared through one paint makes earlier labels win over later ones. Mouse and
 * keys pan, zoom and select, and a selection the user makes is announced as itemSelected with its
 * table row.
 */
#include "network/NetworkView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"
#include "ui/QtText.h"

namespace floquist {

namespace {

using network::NodeKind;
using network::Table;

// The velocity bands, slowest first: the Okabe-Ito colours blue, sky blue, bluish green,
// orange and vermillion, which viewers with any kind of colour blindness tell apart; each
// band is also drawn a little wider than the one before, so the order reads without colour.
constexpr std::array<QRgb, 5> kBandColours = {0xff0072b2, 0xff56b4e9, 0xff009e73, 0xffe69f00,
                                              0xffd55e00};
// Pen widths in pixels, one per band, index for index with kBandColours; the legend draws each
// swatch one pixel wider still.
constexpr std::array<double, 5> kBandWidths = {1.5, 2.0, 2.5, 3.0, 3.5};
// A speed at or above limit i falls into band i + 1: 12 ft/s passes 5 and 10 but not 15, so it is
// band 2; exactly 5 is already band 1.
constexpr std::array<double, 4> kBandLimitsEnglish = {5, 10, 15, 20};          // ft/s
constexpr std::array<double, 4> kBandLimitsInternational = {1.5, 3, 4.5, 6};   // m/s
// Drawn 1.5 pixels wide in every case, so a plain network reads as thinner than any coloured band
// but the first.
const QColor kPlainPipe(96, 96, 96);       // before Calc or out of date
const QColor kSelection(204, 121, 167);    // Okabe-Ito reddish purple, behind the item
// The design area: a light sky-blue shade with a blue edge, its flowing heads ringed blue.
const QColor kDesignAreaFill(86, 180, 233, 60);
const QColor kDesignAreaEdge(0, 114, 178);
const QColor kMostDemanding(213, 94, 0);   // vermillion ring
const QColor kLabelText(0, 0, 0);
const QColor kValueText(0, 70, 130);

// A click within this many pixels of a node picks the node, and any node in reach wins over every
// pipe.
constexpr double kNodePickPixels = 7;
// Pipes need a closer click than nodes, measured to the nearest point of the line.
constexpr double kPipePickPixels = 5;
// A press that moves less than this stays a click (it selects); at this distance or more it
// becomes a pan.
constexpr double kDragPixels = 4;
// Names and values are drawn only while this many items are in view, so they can be read.
constexpr int kMostLabelledItems = 600;
// Node symbols are drawn while this many nodes are in view; beyond, the pipes alone show.
constexpr int kMostNodeSymbols = 6000;
// Room around a fitted network, pixels: names and values stand to the right of their items.
constexpr double kFitLeft = 30;
// Wider than the other margins because names and values are written to the right of their items.
constexpr double kFitRight = 130;
constexpr double kFitTop = 30;
constexpr double kFitBottom = 40;
// One key press, or one 120-unit notch of the wheel, scales the view by this factor.
constexpr double kKeyZoom = 1.25;
// Where the "most demanding" line starts from its sprinkler: below the ring, clear of the
// sprinkler's own name and pressure beside it.
const QPointF kMostDemandingText(12, 20);
constexpr double kLegendSwatch = 22;  // pixels of each band's sample line and its gap
// Pixels the drawing moves for one arrow key.
constexpr double kKeyPanPixels = 60;

// Projects p onto the line through a and b, clamps the position to the segment so points past an
// end measure to that end, and returns the straight distance. For a = (0,0), b = (10,0), p =
// (15,3): t = 1.5 clamps to 1, the nearest point is (10,0) and the distance is hypot(5,3) ≈ 5.83.
// A segment of zero length measures to a.
double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// The box of lines of text written from `at` (the first line's baseline) `lineHeight` apart,
// pixels.
QRectF textBox(const QFontMetricsF& metrics, QPointF at, const QStringList& lines,
               double lineHeight) {
    // Width is the widest line; height is one full line plus lineHeight for each further line, and
    // the top sits one ascent above the first baseline.
    double width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {at.x(), at.y() - metrics.ascent(), width,
            metrics.height() + lineHeight * static_cast<double>(lines.size() - 1)};
}

}  // namespace

namespace network_view {

// The places the drawing's labels have taken inside its area, and the boxes they keep off (the
// legend, the node symbols), so that no label covers another or a symbol or runs off the
// drawing. The boxes are filed by the cells of a coarse grid they touch, so that a label is
// tried against its neighbours alone.
class LabelPlaces {
  public:
    // `area` is in pixels of the device being painted; a label must lie wholly inside it.
    explicit LabelPlaces(const QRectF& area) : area_(area) {}

    // Keeps labels off `box`.
    void block(const QRectF& box) { file(box); }

    // Takes `box` for a label when it lies inside the area and clear of every box filed, with
    // a gap beside it so that two labels on one line never run together.
    bool take(const QRectF& box) {
        // The gap widens the box sideways only, so labels stacked above and below may touch while
        // two on one line keep apart.
        if (!area_.contains(box) || covered(box.adjusted(-kGap, 0, kGap, 0))) {
            return false;
        }
        // A taken label is filed like any blocked box, so every later label keeps off it too.
        file(box);
        labels_.push_back(box);
        return true;
    }

    // The first of `candidates` (baselines) where the lines fit; none when none does.
    std::optional<QPointF> place(const QFontMetricsF& metrics, const QStringList& lines,
                                 double lineHeight, std::initializer_list<QPointF> candidates) {
        // Candidates are tried in the order given, so the caller's order is its preference.
        for (const QPointF& at : candidates) {
            if (take(textBox(metrics, at, lines, lineHeight))) {
                return at;
            }
        }
        return std::nullopt;
    }

    const std::vector<QRectF>& labels() const { return labels_; }

  private:
    // Grid cell size: a box is compared only with boxes filed under the cells it touches.
    static constexpr double kCell = 48;  // pixels
    static constexpr double kGap = 3;    // pixels

    // Visits the key of every cell the box touches. The column goes in the high 32 bits and the
    // row, masked to 32 bits, in the low ones, so a negative row cannot spill into the column
    // bits; floor makes boxes left of or above the origin fall into negative cells. A box from
    // (10,10) to (100,20) touches columns 0 to 2 of row 0, three keys.
    template <class Visit>
    void forCells(const QRectF& box, Visit visit) const {
        const auto cell = [](double v) { return static_cast<long long>(std::floor(v / kCell)); };
        for (long long i = cell(box.left()); i <= cell(box.right()); ++i) {
            for (long long j = cell(box.top()); j <= cell(box.bottom()); ++j) {
                visit((i << 32) ^ (j & 0xffffffffLL));
            }
        }
    }
    // The box's index in boxes_ is listed under every cell it touches, so a large box is found
    // from each of them.
    void file(const QRectF& box) {
        const int index = static_cast<int>(boxes_.size());
        boxes_.push_back(box);
        forCells(box, [&](long long key) { cells_[key].push_back(index); });
    }
    // A box filed in several shared cells may be tested more than once; the first intersection
    // found ends the search.
    bool covered(const QRectF& box) const {
        bool found = false;
        forCells(box, [&](long long key) {
            const auto filed = cells_.find(key);
            if (found || filed == cells_.end()) {
                return;
            }
            for (int index : filed->second) {
                if (boxes_[static_cast<std::size_t>(index)].intersects(box)) {
                    found = true;
                    return;
                }
            }
        });
        return found;
    }

    // boxes_ holds everything filed (blocks and labels), cells_ indexes it by grid key, labels_
    // only the boxes taken for labels, in the order taken.
    QRectF area_;
    std::vector<QRectF> boxes_;
    std::unordered_map<long long, std::vector<int>> cells_;
    std::vector<QRectF> labels_;
};

}  // namespace network_view

using network_view::LabelPlaces;

namespace {

// The box a node's symbol covers, pixels: the source's square and an outflow's diamond 10
// across, a sprinkler's disc 8, a junction's dot 4.
QRectF symbolBox(QPointF at, network::NodeKind kind) {
    // The half-sizes match what paintSymbols draws (5 for the square and diamond, 4 for the disc),
    // with the junction's dot of radius 1.8 rounded up to 2.
    const double half = kind == network::NodeKind::Junction  ? 2
                        : kind == network::NodeKind::Sprinkler ? 4
                                                               : 5;
    return {at.x() - half, at.y() - half, 2 * half, 2 * half};
}

}  // namespace

// Strong focus lets clicks and Tab give the view the keys for zoom and pan. Without mouse
// tracking, move events come only while a button is held, which is all mouseMoveEvent uses.
// paintEvent fills the whole rectangle white, so the widget is marked opaque.
NetworkView::NetworkView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

// ---- Bands ---------------------------------------------------------------------------------

std::array<double, 4> NetworkView::bandLimits(UnitSystem units) {
    // The limits follow the unit system the numbers are in: ft/s for English, m/s otherwise.
    return units == UnitSystem::English ? kBandLimitsEnglish : kBandLimitsInternational;
}

// Counts the limits the speed reaches, on its absolute value so a pipe flowing against its drawn
// direction bands like one flowing with it; the result is 0 to 4.
int NetworkView::velocityBand(double velocity, UnitSystem units) {
    const std::array<double, 4> limits = bandLimits(units);
    const double v = std::fabs(velocity);
    int band = 0;
    while (band < 4 && v >= limits[band]) {
        ++band;
    }
    return band;
}

QColor NetworkView::bandColour(int band) {
    // Out-of-range bands take the nearest end colour rather than reading past the table.
    return QColor::fromRgb(kBandColours[std::clamp(band, 0, 4)]);
}

// ---- Content -------------------------------------------------------------------------------

void NetworkView::setPicture(network::NetworkPicture picture) {
    // The selection is kept by its text ("node X" or "pipe X") because the new picture may number
    // its items differently. Results are dropped for the same reason: the view shows plain pipes
    // until setResults brings results matching this picture.
    const QString keep = selectedItem();
    const bool hadExtent = !picture_.nodes.empty();
    const double oldExtent[4] = {minX_, maxX_, minY_, maxY_};
    picture_ = std::move(picture);
    hasResults_ = false;
    results_ = {};
    nodeOfRow_.clear();
    pipeOfRow_.clear();
    // Start at the opposite extremes so the first node sets all four bounds.
    minX_ = minY_ = std::numeric_limits<double>::max();
    maxX_ = maxY_ = std::numeric_limits<double>::lowest();
    for (int v = 0; v < static_cast<int>(picture_.nodes.size()); ++v) {
        const network::PictureNode& node = picture_.nodes[v];
        minX_ = std::min(minX_, node.x);
        maxX_ = std::max(maxX_, node.x);
        minY_ = std::min(minY_, node.y);
        maxY_ = std::max(maxY_, node.y);
        // The map grows to the largest row seen; rows with no node keep -1, and where two nodes
        // carry one row the later wins.
        if (node.row >= static_cast<int>(nodeOfRow_.size())) {
            nodeOfRow_.resize(node.row + 1, -1);
        }
        nodeOfRow_[node.row] = v;
    }
    for (int k = 0; k < static_cast<int>(picture_.pipes.size()); ++k) {
        const int row = picture_.pipes[k].row;
        if (row >= static_cast<int>(pipeOfRow_.size())) {
            pipeOfRow_.resize(row + 1, -1);
        }
        pipeOfRow_[row] = k;
    }
    // With no nodes the bounds would stay at their extremes; zero keeps fitting and the comparison
    // below finite.
    if (picture_.nodes.empty()) {
        minX_ = maxX_ = minY_ = maxY_ = 0;
    }
    // A picture with exactly the bounds of the last one keeps the user's zoom and pan; any change
    // of bounds, or a first picture after an empty one, refits.
    const bool sameExtent = hadExtent && oldExtent[0] == minX_ && oldExtent[1] == maxX_ &&
                            oldExtent[2] == minY_ && oldExtent[3] == maxY_;
    if (!sameExtent) {
        fitToView();
    }
    // The same item stays selected, silently: a redraw after an edit never moves the table's
    // current cell nor the view.
    selected_ = findItem(keep);
    update();
}

// The view takes the unit system from the results, so bands, legend and value texts follow the
// numbers they show.
void NetworkView::setResults(Results results) {
    results_ = std::move(results);
    units_ = results_.units;
    hasResults_ = true;
    outOfDate_ = false;
    // The legend grows to its colour bands: a fitted drawing makes room for it.
    if (!userMoved_) {
        fitToView();
    }
    update();
}

void NetworkView::clearResults() {
    results_ = {};
    hasResults_ = false;
    outOfDate_ = false;
    update();
}

void NetworkView::setOutOfDate(bool outOfDate) {
    if (outOfDate_ != outOfDate) {
        outOfDate_ = outOfDate;
        update();
    }
}

void NetworkView::setUnits(UnitSystem units) {
    units_ = units;
    update();
}

// ---- Selection -----------------------------------------------------------------------------

void NetworkView::select(Hit hit, bool announce) {
    // Choosing the item already selected does nothing, not even an announcement.
    if (hit.index == selected_.index && hit.table == selected_.table) {
        return;
    }
    selected_ = hit;
    update();
    if (announce && hit.index >= 0) {
        // The signal carries the table row, not the drawing index, so the receiver can find the
        // cell.
        const int row = hit.table == Table::Nodes ? picture_.nodes[hit.index].row
                                                  : picture_.pipes[hit.index].row;
        emit itemSelected(hit.table, row);
    }
}

// A row outside the map or without an item gives index -1, which clears the selection. The change
// is not announced, and only a found item is brought into sight.
void NetworkView::selectRow(Table table, int row) {
    const std::vector<int>& of = table == Table::Nodes ? nodeOfRow_ : pipeOfRow_;
    const int index = row >= 0 && row < static_cast<int>(of.size()) ? of[row] : -1;
    select({table, index}, false);
    if (index >= 0) {
        bringIntoSight(selected_);
    }
}

void NetworkView::clearSelection() {
    select({}, false);
}

// Gives the text findItem reads back: "node " or "pipe " followed by the name, or empty with no
// selection.
QString NetworkView::selectedItem() const {
    if (selected_.index < 0) {
        return {};
    }
    if (selected_.table == Table::Nodes) {
        return QStringLiteral("node ") + qs(picture_.nodes[selected_.index].name);
    }
    return QStringLiteral("pipe ") + qs(picture_.pipes[selected_.index].name);
}

// Both prefixes are five characters, so mid(5) leaves the name. The first item with that exact
// name wins; a text with neither prefix, or a name not found, gives an empty Hit.
NetworkView::Hit NetworkView::findItem(const QString& item) const {
    const QString text = item.trimmed();
    const bool node = text.startsWith(QLatin1String("node "));
    const bool pipe = text.startsWith(QLatin1String("pipe "));
    const std::string name = text.mid(5).trimmed().toStdString();
    if (node) {
        for (int v = 0; v < static_cast<int>(picture_.nodes.size()); ++v) {
            if (picture_.nodes[v].name == name) {
                return {Table::Nodes, v};
            }
        }
    } else if (pipe) {
        for (int k = 0; k < static_cast<int>(picture_.pipes.size()); ++k) {
            if (picture_.pipes[k].name == name) {
                return {Table::Pipes, k};
            }
        }
    }
    return {};
}

// Unlike selectRow this announces the selection, and it brings the item into sight even when it
// was already selected.
void NetworkView::setSelectedItem(const QString& item) {
    select(findItem(item), true);
    bringIntoSight(selected_);
}

// A node is placed by its own position, a pipe by the midpoint of its ends. The view pans only
// when that point lies outside the widget less a 20-pixel border, and then puts it at the centre;
// panBy marks the view as moved, so later resizes no longer refit.
void NetworkView::bringIntoSight(Hit hit) {
    if (hit.index < 0) {
        return;
    }
    QPointF at;
    if (hit.table == Table::Nodes) {
        at = nodePosition(hit.index);
    } else {
        const network::PicturePipe& pipe = picture_.pipes[hit.index];
        at = (nodePosition(pipe.from) + nodePosition(pipe.to)) / 2;
    }
    const QRectF inner = QRectF(rect()).adjusted(20, 20, -20, -20);
    if (!inner.contains(at)) {
        panBy(QPointF(rect().center()) - at);
    }
}

// ---- View ----------------------------------------------------------------------------------

NetworkView::Transform NetworkView::transform() const {
    // The view's current scale and centre over the whole widget.
    return {scale_, cx_, cy_, QRectF(rect())};
}

// Tries the area beside the legend and the area below it and keeps the one giving the larger
// scale. For an 800 by 600 area with a legend reaching x = 150, the margins leave x 30 to 670 and
// y 30 to 560; beside the legend the left edge moves in by max(0, 150 + 15 − 30) = 135 to x = 165.
NetworkView::Transform NetworkView::fittedTransform(const QRectF& area,
                                                   const QFontMetricsF& legendMetrics) const {
    // Room around the network for symbols and names, which are written to the right, and
    // beside or below the legend in the top left corner, whichever leaves the larger drawing.
    const QRectF legend = legendBox(legendMetrics, legendTexts(), area);
    const QRectF around = area.adjusted(kFitLeft, kFitTop, -kFitRight, -kFitBottom);
    const QRectF besideLegend = around.adjusted(
        std::max(0.0, legend.right() + kFitLeft / 2 - around.left()), 0, 0, 0);
    const QRectF belowLegend = around.adjusted(
        0, std::max(0.0, legend.bottom() + kFitTop / 2 - around.top()), 0, 0);
    Transform t;
    t.area = area;
    // A network all on one line has zero width or height; the tiny floor keeps the division
    // finite, and min then takes the scale from the other direction.
    const double w = std::max(maxX_ - minX_, 1e-9);
    const double h = std::max(maxY_ - minY_, 1e-9);
    const auto scaleIn = [w, h](const QRectF& r) {
        return std::min(r.width() / w, r.height() / h);
    };
    const QRectF inner = scaleIn(besideLegend) >= scaleIn(belowLegend) ? besideLegend
                                                                         : belowLegend;
    double s = scaleIn(inner);
    // A single node, or a scale that came out infinite or not positive, falls back to one pixel
    // per drawing unit.
    if (!std::isfinite(s) || s <= 0 || (maxX_ == minX_ && maxY_ == minY_)) {
        s = 1;
    }
    t.scale = s;
    // The drawing's centre at the inner area's centre.
    t.cx = (minX_ + maxX_) / 2 - (inner.center().x() - area.center().x()) / s;
    t.cy = (minY_ + maxY_) / 2 + (inner.center().y() - area.center().y()) / s;
    return t;
}

// Clears userMoved_ first, so resizes and new results refit again until the user next zooms or
// pans.
void NetworkView::fitToView() {
    userMoved_ = false;
    const Transform t =
        fittedTransform(QRectF(rect()), QFontMetricsF(legendFont(font()), this));
    scale_ = t.scale;
    cx_ = t.cx;
    cy_ = t.cy;
    update();
}

// The scale is held between 1e-9 and 1e9. The drawing point under the pivot is found at the old
// scale and the centre moved so it maps back to the same pixel: at scale 2 with the pivot 100
// pixels right of centre and cx 0, that point is x = 50, and at scale 2.5 the new cx is 50 − 40 =
// 10.
void NetworkView::zoomBy(double factor, QPointF pivot) {
    userMoved_ = true;
    const double newScale = std::clamp(scale_ * factor, 1e-9, 1e9);
    // Keep the drawing point under the pivot where it is.
    const QPointF c = QRectF(rect()).center();
    const double wx = cx_ + (pivot.x() - c.x()) / scale_;
    const double wy = cy_ - (pivot.y() - c.y()) / scale_;
    scale_ = newScale;
    cx_ = wx - (pivot.x() - c.x()) / scale_;
    cy_ = wy + (pivot.y() - c.y()) / scale_;
    update();
}

// The drawing follows the pixels moved: the centre moves the other way in x, and the same way in y
// because screen y runs down while drawing y runs up.
void NetworkView::panBy(QPointF pixels) {
    userMoved_ = true;
    cx_ -= pixels.x() / scale_;
    cy_ += pixels.y() / scale_;
    update();
}

QPointF NetworkView::nodePosition(int index) const {
    const network::PictureNode& node = picture_.nodes[index];
    return transform().map(node.x, node.y);
}

// Nodes are searched first and any node within reach wins; only when none is near are pipes
// searched. The nearest in each search wins, and on equal distances the later item does, since the
// test is <=.
NetworkView::Hit NetworkView::hitAt(QPointF point) const {
    const Transform t = transform();
    Hit best;
    double bestDistance = kNodePickPixels;
    for (int v = 0; v < static_cast<int>(picture_.nodes.size()); ++v) {
        const QPointF at = t.map(picture_.nodes[v].x, picture_.nodes[v].y);
        const double d = std::hypot(at.x() - point.x(), at.y() - point.y());
        if (d <= bestDistance) {
            bestDistance = d;
            best = {Table::Nodes, v};
        }
    }
    if (best.index >= 0) {
        return best;
    }
    bestDistance = kPipePickPixels;
    for (int k = 0; k < static_cast<int>(picture_.pipes.size()); ++k) {
        const network::PicturePipe& pipe = picture_.pipes[k];
        const network::PictureNode& a = picture_.nodes[pipe.from];
        const network::PictureNode& b = picture_.nodes[pipe.to];
        const double d = segmentDistance(point, t.map(a.x, a.y), t.map(b.x, b.y));
        if (d <= bestDistance) {
            bestDistance = d;
            best = {Table::Pipes, k};
        }
    }
    return best;
}

// ---- Painting ------------------------------------------------------------------------------

void NetworkView::paintEvent(QPaintEvent*) {
    // The network is drawn first and the legend over it; the label layout is kept in screenLabels_
    // for the widget as last painted.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    screenLabels_ = paintNetwork(painter, transform(), false);
    paintLegend(painter, QRectF(rect()));
    // The dotted frame shows that the keys act on this view.
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5));
    }
}

// Paints the whole network fitted to `area` on any painter, such as a page, with its own fitted
// transform, leaving the view's scale and centre as they are. The clip keeps anything placed
// beyond the area off the rest of the page, and save/restore returns the painter's state to the
// caller.
void NetworkView::renderFitted(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    printedLabels_ = paintNetwork(
        painter, fittedTransform(area, QFontMetricsF(legendFont(painter.font()), painter.device())),
        true);
    paintLegend(painter, area);
    painter.restore();
}

void NetworkView::setDesignArea(DesignArea area) {
    designArea_ = std::move(area);
    update();
}

// The box is taken around the heads in drawing units, widened by padX and padY, and only then
// mapped; rows without a drawn node are skipped. Mapping (left, top) and (right, bottom) gives
// corners whose screen order flips with the y axis, hence normalized.
void NetworkView::paintDesignArea(QPainter& painter, const Transform& t) const {
    std::vector<QPointF> heads;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (int row : designArea_.headRows) {
        const int v = row >= 0 && row < static_cast<int>(nodeOfRow_.size()) ? nodeOfRow_[row] : -1;
        if (v < 0) {
            continue;
        }
        const network::PictureNode& node = picture_.nodes[v];
        left = heads.empty() ? node.x : std::min(left, node.x);
        right = heads.empty() ? node.x : std::max(right, node.x);
        bottom = heads.empty() ? node.y : std::min(bottom, node.y);
        top = heads.empty() ? node.y : std::max(top, node.y);
        heads.push_back(t.map(node.x, node.y));
    }
    if (heads.empty()) {
        return;
    }
    const QRectF box = QRectF(t.map(left - designArea_.padX, top + designArea_.padY),
                              t.map(right + designArea_.padX, bottom - designArea_.padY))
                           .normalized();
    painter.save();
    painter.setPen(QPen(kDesignAreaEdge, 1.5, Qt::DashLine));
    painter.setBrush(kDesignAreaFill);
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kDesignAreaEdge, 2));
    for (const QPointF& at : heads) {
        painter.drawEllipse(at, 6, 6);
    }
    painter.restore();
}

// The drawing order sets what covers what: design area at the back, the selection halo under the
// pipes, pipes, then symbols. Labels go after them: the legend box is blocked first, then the
// symbols when few enough are in view, then the most demanding sprinkler's label, node labels and
// pipe labels in that order of priority.
NetworkView::LabelLayout NetworkView::paintNetwork(QPainter& painter, const Transform& t,
                                                   bool forPrint) const {
    LabelLayout layout;
    layout.area = t.area;
    if (picture_.nodes.empty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(t.area, Qt::AlignCenter,
                         QStringLiteral("Enter nodes and pipes in the tables to see the network."));
        return layout;
    }
    const InView seen = inView(t);
    painter.setRenderHint(QPainter::Antialiasing, seen.fewItems || forPrint);
    paintDesignArea(painter, t);
    if (!forPrint) {
        paintSelection(painter, t);
    }
    paintPipes(painter, seen.bands);
    paintSymbols(painter, t, seen.nodes);

    LabelPlaces places(t.area);
    places.block(legendBox(QFontMetricsF(legendFont(painter.font()), painter.device()),
                           legendTexts(), t.area));
    if (seen.fewItems) {
        for (int v : seen.nodes) {
            const network::PictureNode& node = picture_.nodes[v];
            const QRectF box = symbolBox(t.map(node.x, node.y), node.kind);
            places.block(box);
            layout.symbols.push_back(box);
        }
    }
    paintMostDemanding(painter, t, places);
    if (seen.fewItems) {
        paintNodeLabels(painter, t, seen.nodes, places);
        paintPipeLabels(painter, t, seen.pipes, places);
    }
    layout.labels = places.labels();
    return layout;
}

// The pipes and nodes in view (with a margin for symbols and names), the pipes' lines by
// velocity band (plain without a current result), and whether few enough to name.
NetworkView::InView NetworkView::inView(const Transform& t) const {
    // The 40-pixel margin is turned into drawing units so items just off the edge still lay out
    // their symbols and names. A pipe is kept when its bounding box overlaps the view's box, which
    // may keep some pipes that pass just outside a corner. Each kept pipe's line lands in its
    // band's list, or in kPlainBand without current results or a finite velocity.
    InView seen;
    const double margin = 40 / t.scale;
    const double left = t.cx - t.area.width() / 2 / t.scale - margin;
    const double right = t.cx + t.area.width() / 2 / t.scale + margin;
    const double bottom = t.cy - t.area.height() / 2 / t.scale - margin;
    const double top = t.cy + t.area.height() / 2 / t.scale + margin;
    const bool colours = hasResults_ && !outOfDate_;
    for (int k = 0; k < static_cast<int>(picture_.pipes.size()); ++k) {
        const network::PicturePipe& pipe = picture_.pipes[k];
        const network::PictureNode& a = picture_.nodes[pipe.from];
        const network::PictureNode& b = picture_.nodes[pipe.to];
        if (std::max(a.x, b.x) < left || std::min(a.x, b.x) > right ||
            std::max(a.y, b.y) < bottom || std::min(a.y, b.y) > top) {
            continue;
        }
        seen.pipes.push_back(k);
        int band = kPlainBand;
        if (colours && k < static_cast<int>(results_.pipeVelocity.size()) &&
            std::isfinite(results_.pipeVelocity[k])) {
            band = velocityBand(results_.pipeVelocity[k], units_);
        }
        seen.bands[band].append(QLineF(t.map(a.x, a.y), t.map(b.x, b.y)));
    }
    for (int v = 0; v < static_cast<int>(picture_.nodes.size()); ++v) {
        const network::PictureNode& node = picture_.nodes[v];
        if (node.x >= left && node.x <= right && node.y >= bottom && node.y <= top) {
            seen.nodes.push_back(v);
        }
    }
    seen.fewItems = static_cast<int>(seen.pipes.size() + seen.nodes.size()) <= kMostLabelledItems;
    return seen;
}

// The selection, wide and behind the drawing (on the screen only).
void NetworkView::paintSelection(QPainter& painter, const Transform& t) const {
    // Drawn before the pipes so the item stays visible on top of its halo; round caps let a pipe's
    // halo reach past its ends.
    if (selected_.index < 0) {
        return;
    }
    QPen halo(kSelection, 9, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(halo);
    if (selected_.table == Table::Pipes) {
        const network::PicturePipe& pipe = picture_.pipes[selected_.index];
        painter.drawLine(t.map(picture_.nodes[pipe.from].x, picture_.nodes[pipe.from].y),
                         t.map(picture_.nodes[pipe.to].x, picture_.nodes[pipe.to].y));
    } else {
        const network::PictureNode& node = picture_.nodes[selected_.index];
        painter.setBrush(kSelection);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(t.map(node.x, node.y), 9, 9);
        painter.setBrush(Qt::NoBrush);
    }
}

// One drawLines call per band, so a large network needs at most one pen change per band.
void NetworkView::paintPipes(QPainter& painter, const PipeBands& bands) const {
    for (int band = 0; band < static_cast<int>(bands.size()); ++band) {
        if (bands[band].isEmpty()) {
            continue;
        }
        const bool plain = band == kPlainBand;
        QPen pen(plain ? kPlainPipe : bandColour(band), plain ? 1.5 : kBandWidths[band]);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(bands[band]);
    }
}

// Node symbols: source a square, sprinkler a disc, outflow a diamond, junction a dot.
void NetworkView::paintSymbols(QPainter& painter, const Transform& t,
                               const std::vector<int>& nodes) const {
    // Above this count symbols are skipped entirely, leaving the pipes to show the layout.
    if (static_cast<int>(nodes.size()) > kMostNodeSymbols) {
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    for (int v : nodes) {
        const network::PictureNode& node = picture_.nodes[v];
        const QPointF at = t.map(node.x, node.y);
        switch (node.kind) {
            case NodeKind::Source:
                painter.setBrush(Qt::black);
                painter.drawRect(QRectF(at.x() - 5, at.y() - 5, 10, 10));
                break;
            case NodeKind::Sprinkler:
                painter.setBrush(QColor(230, 230, 230));
                painter.drawEllipse(at, 4, 4);
                break;
            case NodeKind::Outflow: {
                painter.setBrush(Qt::white);
                const QPointF diamond[4] = {at + QPointF(0, -5), at + QPointF(5, 0),
                                            at + QPointF(0, 5), at + QPointF(-5, 0)};
                painter.drawPolygon(diamond, 4);
                break;
            }
            case NodeKind::Junction:
                painter.setBrush(Qt::black);
                painter.drawEllipse(at, 1.8, 1.8);
                break;
        }
    }
    painter.setBrush(Qt::NoBrush);
}

// The most demanding sprinkler, ringed and named whatever the zoom; its name goes to the left
// where the right has no room.
void NetworkView::paintMostDemanding(QPainter& painter, const Transform& t,
                                     LabelPlaces& places) const {
    // Shown only with current results and an index within the picture. The ring and name are drawn
    // even when neither place is free: the label then stands on the right over whatever lies
    // there, and is not filed.
    if (!hasResults_ || outOfDate_ || results_.mostDemanding < 0 ||
        results_.mostDemanding >= static_cast<int>(picture_.nodes.size())) {
        return;
    }
    const network::PictureNode& node = picture_.nodes[results_.mostDemanding];
    const QPointF at = t.map(node.x, node.y);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kMostDemanding, 2.5));
    painter.drawEllipse(at, 10, 10);
    // The bold 8-point face stays on the painter; labelFont sets size and weight itself, so names
    // are not drawn bold after it.
    QFont font = painter.font();
    font.setPointSizeF(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kMostDemanding);
    const QString text = QStringLiteral("most demanding: ") + qs(node.name);
    const QFontMetricsF bold(font, painter.device());
    const QPointF leftOfRing(-kMostDemandingText.x() - bold.horizontalAdvance(text),
                             kMostDemandingText.y());
    const std::optional<QPointF> place =
        places.place(bold, {text}, 0, {at + kMostDemandingText, at + leftOfRing});
    painter.drawText(place.value_or(at + kMostDemandingText), text);
}

// The face of the names and values, and their line spacing, pixels.
QFont NetworkView::labelFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(7.5);
    font.setBold(false);
    return font;
}

// Names, and after Calc the pressures at the nodes. A label that would cover one already
// written is tried at another side of its node, then left out (the tables and a closer zoom
// show the rest).
void NetworkView::paintNodeLabels(QPainter& painter, const Transform& t,
                                  const std::vector<int>& nodes, LabelPlaces& places) const {
    // Candidates, in order: above right, above left, below right, below left of the node, 6 pixels
    // clear. The width is measured once so the left-hand places end 6 pixels from the centre, and
    // the lower places move the baseline down by an ascent so the text's top starts 6 pixels
    // below. A label with no free place is not drawn.
    painter.setFont(labelFont(painter.font()));
    const QFontMetricsF metrics(painter.font(), painter.device());
    // A pressure line is added only for current results with a finite value for this node.
    const bool values = hasResults_ && !outOfDate_;
    const std::string_view pressureUnit = unitName(UnitQuantity::Pressure, units_);
    const std::string_view pressureFormat = pressurePattern(units_);
    for (int v : nodes) {
        const network::PictureNode& node = picture_.nodes[v];
        QStringList lines{qs(node.name)};
        if (values && v < static_cast<int>(results_.nodePressure.size()) &&
            std::isfinite(results_.nodePressure[v])) {
            lines << qs(formatNumber(results_.nodePressure[v], pressureFormat) + " " +
                        std::string(pressureUnit));
        }
        const QPointF centre = t.map(node.x, node.y);
        const double width = textBox(metrics, {}, lines, kLabelLineHeight).width();
        const std::optional<QPointF> at =
            places.place(metrics, lines, kLabelLineHeight,
                         {centre + QPointF(6, -6), centre + QPointF(-6 - width, -6),
                          centre + QPointF(6, 6 + metrics.ascent()),
                          centre + QPointF(-6 - width, 6 + metrics.ascent())});
        if (!at) {
            continue;
        }
        painter.setPen(kLabelText);
        // The name and the value are drawn in different colours, so the two lines are written
        // separately.
        painter.drawText(*at, lines[0]);
        if (lines.size() > 1) {
            painter.setPen(kValueText);
            painter.drawText(*at + QPointF(0, kLabelLineHeight), lines[1]);
        }
    }
}

// Pipe names, and after Calc their flows, after the nodes' labels.
void NetworkView::paintPipeLabels(QPainter& painter, const Transform& t,
                                  const std::vector<int>& pipes, LabelPlaces& places) const {
    // The flow is shown as its absolute value with one decimal. Candidates around the pipe's
    // midpoint: below right, above right, below left, above left, then further below on the right.
    painter.setFont(labelFont(painter.font()));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const bool values = hasResults_ && !outOfDate_;
    const std::string_view flowUnit = unitName(UnitQuantity::Flow, units_);
    painter.setPen(kLabelText);
    for (int k : pipes) {
        const network::PicturePipe& pipe = picture_.pipes[k];
        const QPointF a = t.map(picture_.nodes[pipe.from].x, picture_.nodes[pipe.from].y);
        const QPointF b = t.map(picture_.nodes[pipe.to].x, picture_.nodes[pipe.to].y);
        QString text = qs(pipe.name);
        if (values && k < static_cast<int>(results_.pipeFlow.size()) &&
            std::isfinite(results_.pipeFlow[k])) {
            text += QStringLiteral(": ") +
                    qs(formatNumber(std::fabs(results_.pipeFlow[k]), "0.0") + " " +
                       std::string(flowUnit));
        }
        const QPointF mid = (a + b) / 2;
        const double width = metrics.horizontalAdvance(text);
        const std::optional<QPointF> at =
            places.place(metrics, {text}, kLabelLineHeight,
                         {mid + QPointF(3, 12), mid + QPointF(3, -4), mid + QPointF(-3 - width, 12),
                          mid + QPointF(-3 - width, -4), mid + QPointF(3, 23)});
        if (at) {
            painter.drawText(*at, text);
        }
    }
}

// Used both to size the legend (fitting, label blocking) and to paint it, so all three measure the
// same box.
QFont NetworkView::legendFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(8);
    font.setBold(false);
    return font;
}

// With current results: a title and one text per band, six lines in all; otherwise a single line
// saying why there are no colours. paintLegend draws a swatch for every line after the first, so
// the one-line legend has no swatches.
QStringList NetworkView::legendTexts() const {
    const bool colours = hasResults_ && !outOfDate_;
    const QString unit = units_ == UnitSystem::English ? QStringLiteral("ft/s")
                                                       : QStringLiteral("m/s");
    QStringList texts;
    if (colours) {
        const std::array<double, 4> limits = bandLimits(units_);
        const auto n = [](double v) { return qs(fieldText(v)); };
        texts << QStringLiteral("Velocity (%1)").arg(unit)
              << QStringLiteral("below %1").arg(n(limits[0]))
              << QStringLiteral("%1 to %2").arg(n(limits[0]), n(limits[1]))
              << QStringLiteral("%1 to %2").arg(n(limits[1]), n(limits[2]))
              << QStringLiteral("%1 to %2").arg(n(limits[2]), n(limits[3]))
              << QStringLiteral("%1 and above").arg(n(limits[3]));
    } else {
        texts << (hasResults_ ? QStringLiteral("Results out of date: Calc again")
                              : QStringLiteral("Not calculated"));
    }
    return texts;
}

// Anchored 8 pixels inside the area's top left. Width is the widest text plus the swatch and 18
// pixels of padding; height is one line spacing plus 2 per text, plus 8.
QRectF NetworkView::legendBox(const QFontMetricsF& metrics, const QStringList& texts,
                              const QRectF& area) {
    double width = 0;
    for (const QString& t : texts) {
        width = std::max(width, metrics.horizontalAdvance(t));
    }
    return {area.left() + 8, area.top() + 8, width + kLegendSwatch + 18,
            (metrics.lineSpacing() + 2) * static_cast<double>(texts.size()) + 8};
}

// The first baseline sits 4 pixels below the box's top plus an ascent; each band's row is one
// spaced line lower, its swatch drawn across the middle of the text's height and 4 pixels shorter
// than kLegendSwatch.
void NetworkView::paintLegend(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont font = legendFont(painter.font());
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double line = metrics.lineSpacing() + 2;
    const QStringList texts = legendTexts();
    const double swatch = kLegendSwatch;
    const QRectF box = legendBox(metrics, texts, area);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    double y = box.top() + 4 + metrics.ascent();
    painter.setPen(Qt::black);
    painter.drawText(QPointF(box.left() + 6, y), texts[0]);
    for (int band = 0; band + 1 < texts.size(); ++band) {
        y += line;
        QPen pen(bandColour(band), kBandWidths[band] + 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const double mid = y - metrics.ascent() / 2 + 1;
        painter.drawLine(QPointF(box.left() + 6, mid), QPointF(box.left() + 6 + swatch - 4, mid));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.left() + 6 + swatch, y), texts[band + 1]);
    }
    painter.restore();
}

// ---- Input ---------------------------------------------------------------------------------

void NetworkView::resizeEvent(QResizeEvent*) {
    // A view the user has moved keeps its scale and centre across a resize.
    if (!userMoved_) {
        fitToView();
    }
}

void NetworkView::mousePressEvent(QMouseEvent* event) {
    // The press point decides when a move becomes a drag; lastMouse_ is where each pan step is
    // measured from.
    pressAt_ = lastMouse_ = event->position();
    dragging_ = false;
    setFocus(Qt::MouseFocusReason);
}

void NetworkView::mouseMoveEvent(QMouseEvent* event) {
    // Only the left or middle button drags.
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        return;
    }
    const QPointF now = event->position();
    // Once a drag has started, every later move pans, even back within the threshold.
    if (!dragging_ && std::hypot(now.x() - pressAt_.x(), now.y() - pressAt_.y()) < kDragPixels) {
        return;
    }
    dragging_ = true;
    // Pans by the movement since the last event, so the drawing follows the cursor.
    panBy(now - lastMouse_);
    lastMouse_ = now;
}

void NetworkView::mouseReleaseEvent(QMouseEvent* event) {
    // A left click that did not drag selects what is under it; a click on empty space clears the
    // selection, which select does not announce.
    if (!dragging_ && event->button() == Qt::LeftButton) {
        select(hitAt(event->position()), true);
    }
    dragging_ = false;
}

void NetworkView::wheelEvent(QWheelEvent* event) {
    // 120 units make one notch, and a finer wheel gives fractional powers; one notch back, −120,
    // scales by 1/1.25 = 0.8 about the cursor.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) {
        zoomBy(std::pow(kKeyZoom, steps), event->position());
    }
    event->accept();
}

void NetworkView::keyPressEvent(QKeyEvent* event) {
    const QPointF centre = QRectF(rect()).center();
    switch (event->key()) {
        // Equal is accepted too, since plus usually needs Shift on the key that carries it.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomBy(kKeyZoom, centre);
            break;
        case Qt::Key_Minus:
            zoomBy(1 / kKeyZoom, centre);
            break;
        case Qt::Key_Left:
            // Left shows more of what lies to the left: the drawing moves right by kKeyPanPixels.
            panBy({kKeyPanPixels, 0});
            break;
        case Qt::Key_Right:
            panBy({-kKeyPanPixels, 0});
            break;
        case Qt::Key_Up:
            panBy({0, kKeyPanPixels});
            break;
        case Qt::Key_Down:
            panBy({0, -kKeyPanPixels});
            break;
        case Qt::Key_Home:
        case Qt::Key_0:
            fitToView();
            break;
        case Qt::Key_Escape:
            // Clears the selection; with index -1 select emits nothing, even though the call asks
            // to announce.
            select({}, true);
            break;
        default:
            // Other keys go to QWidget, so a parent can still handle them.
            QWidget::keyPressEvent(event);
    }
}

}  // namespace floquist
