#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QLineF>
#include <QVector>
#include <QWidget>
#include <array>
#include <vector>

#include "network/NetworkLayout.h"

class QFontMetricsF;
class QPainter;

namespace floquist {

namespace network_view {
class LabelPlaces;
}

// The drawing of a network: pipes between their nodes, names, and after Calc each pipe's
// flow and each node's pressure, the pipes coloured by velocity (a palette that readers with
// any kind of colour blindness tell apart, the faster bands also drawn wider), a legend, the
// most demanding sprinkler ringed. Wheel and +/- zoom, a drag or the arrow keys pan, Home
// shows the whole network; a click selects a node or pipe, which the window selects in its
// table, and back.
//
// A widget of its own rather than a graphics scene: one pass over plain arrays draws the
// pipes as a few batched line lists (one per colour band), and names are drawn only when few
// enough items are in view to read them, so a repaint of 10,000 pipes stays well inside a
// frame.
class NetworkView : public QWidget {
    Q_OBJECT
    // The selected item as "node NAME" or "pipe NAME" (empty when none); setting it selects.
    Q_PROPERTY(QString selectedItem READ selectedItem WRITE setSelectedItem USER true)
  public:
    explicit NetworkView(QWidget* parent = nullptr);

    // What is drawn; the view fits the whole network when its extent changes.
    void setPicture(network::NetworkPicture picture);
    const network::NetworkPicture& picture() const { return picture_; }

    // Results by picture item (NaN where there is none): per pipe flow and velocity, per node
    // pressure; the most demanding sprinkler as a picture node index or -1.
    struct Results {
        UnitSystem units = UnitSystem::English;
        std::vector<double> pipeFlow;
        std::vector<double> pipeVelocity;
        std::vector<double> nodePressure;
        int mostDemanding = -1;
    };
    void setResults(Results results);
    void clearResults();
    // Results kept but drawn as out of date (grey, no values) after an edit.
    void setOutOfDate(bool outOfDate);
    void setUnits(UnitSystem units);

    // A design area: the nodes table rows of its flowing heads, drawn as a shaded rectangle
    // round them (`pad` drawing units beyond the outer heads each way, half the spacings) with
    // each head ringed; none drawn when empty.
    struct DesignArea {
        std::vector<int> headRows;
        double padX = 0;
        double padY = 0;
    };
    void setDesignArea(DesignArea area);
    const DesignArea& designArea() const { return designArea_; }

    // Selection by table row; the view brings the item into sight.
    void selectRow(network::Table table, int row);
    void clearSelection();
    QString selectedItem() const;
    void setSelectedItem(const QString& item);

    void fitToView();
    void zoomBy(double factor, QPointF pivot);
    void panBy(QPointF pixels);
    // World units per pixel over 1 (pixels per drawing unit).
    double scale() const { return scale_; }

    // Draws the whole network fitted into `area` (the report's drawing page).
    void renderFitted(QPainter& painter, const QRectF& area);
    // The picture node or pipe under a point of the widget: {table, picture index} or index -1.
    struct Hit {
        network::Table table = network::Table::Nodes;
        int index = -1;
    };
    Hit hitAt(QPointF point) const;
    // Where a picture node is drawn in the widget.
    QPointF nodePosition(int index) const;

    // Where a paint wrote its names and values: each label's box, the node symbols' boxes the
    // labels keep off (when labels are written), and the drawing's area; pixels. The screen's
    // last paint and the last printed drawing each keep their own.
    struct LabelLayout {
        std::vector<QRectF> labels;
        std::vector<QRectF> symbols;
        QRectF area;
    };
    const LabelLayout& screenLabels() const { return screenLabels_; }
    const LabelLayout& printedLabels() const { return printedLabels_; }

    // The colour band of a velocity (0 slowest .. 4 fastest) and the band limits, ft/s | m/s.
    static int velocityBand(double velocity, UnitSystem units);
    static std::array<double, 4> bandLimits(UnitSystem units);
    static QColor bandColour(int band);

  signals:
    void itemSelected(network::Table table, int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Transform {
        double scale = 1;
        double cx = 0;  // drawing point at the centre of the area
        double cy = 0;
        QRectF area;
        QPointF map(double x, double y) const {
            return {area.center().x() + (x - cx) * scale, area.center().y() - (y - cy) * scale};
        }
    };
    Transform transform() const;
    Transform fittedTransform(const QRectF& area, const QFontMetricsF& legendMetrics) const;
    // The drawing, job by job: what is in view, the selection, the pipes, the node symbols,
    // the most demanding sprinkler, the nodes' and the pipes' labels; the labels' places.
    static constexpr int kPlainBand = 5;  // after the velocity bands 0..4
    using PipeBands = std::array<QVector<QLineF>, kPlainBand + 1>;
    struct InView {
        std::vector<int> pipes;
        std::vector<int> nodes;
        PipeBands bands;
        bool fewItems = false;  // few enough to name
    };
    LabelLayout paintNetwork(QPainter& painter, const Transform& t, bool forPrint) const;
    InView inView(const Transform& t) const;
    void paintSelection(QPainter& painter, const Transform& t) const;
    void paintPipes(QPainter& painter, const PipeBands& bands) const;
    void paintSymbols(QPainter& painter, const Transform& t, const std::vector<int>& nodes) const;
    void paintMostDemanding(QPainter& painter, const Transform& t,
                            network_view::LabelPlaces& places) const;
    void paintNodeLabels(QPainter& painter, const Transform& t, const std::vector<int>& nodes,
                         network_view::LabelPlaces& places) const;
    void paintPipeLabels(QPainter& painter, const Transform& t, const std::vector<int>& pipes,
                         network_view::LabelPlaces& places) const;
    static QFont labelFont(const QFont& base);
    static constexpr double kLabelLineHeight = 11;  // pixels
    void paintLegend(QPainter& painter, const QRectF& area) const;
    void paintDesignArea(QPainter& painter, const Transform& t) const;
    // The legend's lines, its face and its box at the top left of `area`: labels keep clear.
    QStringList legendTexts() const;
    static QFont legendFont(const QFont& base);
    static QRectF legendBox(const QFontMetricsF& metrics, const QStringList& texts,
                            const QRectF& area);
    void select(Hit hit, bool announce);
    // The picture item an item text ("node NAME", "pipe NAME") names, or none.
    Hit findItem(const QString& item) const;
    void bringIntoSight(Hit hit);

    network::NetworkPicture picture_;
    Results results_;
    bool hasResults_ = false;
    LabelLayout screenLabels_;
    LabelLayout printedLabels_;
    DesignArea designArea_;
    bool outOfDate_ = false;
    UnitSystem units_ = UnitSystem::English;
    std::vector<int> nodeOfRow_;  // picture node index by table row, -1 none
    std::vector<int> pipeOfRow_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;  // extent of the picture

    bool userMoved_ = false;  // zoomed or panned since the last fit: a resize keeps the view
    double scale_ = 1;
    double cx_ = 0;
    double cy_ = 0;
    Hit selected_;
    QPointF pressAt_;
    QPointF lastMouse_;
    bool dragging_ = false;
};

}  // namespace floquist
