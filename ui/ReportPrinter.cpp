#include "ui/ReportPrinter.h"

#include <QFile>
#include <QFileInfo>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/Platform.h"

namespace floquist {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMarginInches = 0.5;
constexpr double kFontPoints = 9;

QColor colourOf(ReportColour colour) {
    switch (colour) {
        case ReportColour::Blue:
            return {0, 0, 255};
        case ReportColour::Red:
            return {255, 0, 0};
        case ReportColour::Green:
            return {0, 128, 0};
        case ReportColour::Grey:
            return {160, 160, 160};
        case ReportColour::Black:
            break;
    }
    return {0, 0, 0};
}

QColor itemColour(const ReportStyle& style) {
    return colourOf(style.colour);
}

// The report font at one size on devices of one resolution: its faces (plain, bold, underlined,
// both), their metrics, the zone width, and the width and glyphs of the texts measured and
// drawn so far. Made once for a size and resolution and kept for the run, so that a report
// printed again finds its fonts ready and measures and shapes no text twice.
class ReportFonts {
  public:
    ReportFonts(double points, QPaintDevice* device) {
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(points);
            font.setBold((i & kBold) != 0);
            font.setUnderline((i & kUnderline) != 0);
            faces_[i] = std::make_unique<Face>(font, device);
        }
        const QFontMetricsF& plain = faces_[0]->metrics;
        zoneWidth_ = ReportDocument::kZoneWidth * plain.averageCharWidth();
        lineSpacing_ = plain.lineSpacing();
    }

    // The fonts of one size on a device, made the first time they are asked for.
    static ReportFonts& at(double points, QPaintDevice* device) {
        // Kept for the whole run: fonts must not outlive the application's font database, so
        // they are never destroyed.
        static auto* const all = new std::map<std::tuple<double, int, int>, ReportFonts>();
        const std::tuple key{points, device->logicalDpiX(), device->logicalDpiY()};
        auto found = all->find(key);
        if (found == all->end()) {
            found = all->try_emplace(key, points, device).first;
        }
        return found->second;
    }

    const QFont& font(const ReportStyle& style) const { return face(style).font; }
    double ascent(const ReportStyle& style) const { return face(style).ascent; }
    double zoneWidth() const { return zoneWidth_; }
    double lineSpacing() const { return lineSpacing_; }

    double width(const std::string& text, const ReportStyle& style) {
        Face& f = face(style);
        auto found = f.widths.find(text);
        if (found == f.widths.end()) {
            keepRoom(f.widths);
            found = f.widths.emplace(text, f.metrics.horizontalAdvance(QString::fromStdString(text)))
                        .first;
        }
        return found->second;
    }

    // Draws `text` with its baseline's left end at `baseline`. The text is shaped the first
    // time it is drawn on a device of this resolution and its glyphs kept: a report printed
    // again (and the same figures on every row) shapes nothing. The glyphs keep the font's
    // own character map, so a PDF reader still reads the text.
    void draw(QPainter& painter, const QPointF& baseline, const std::string& text,
              const ReportStyle& style) {
        Face& f = face(style);
        auto found = f.shaped.find(text);
        if (found == f.shaped.end()) {
            keepRoom(f.shaped);
            found = f.shaped.emplace(text, shape(text, f.font, painter.device())).first;
        }
        const Shaped& shaped = found->second;
        const QPointF origin = baseline - QPointF(0, shaped.ascent);
        for (const QGlyphRun& run : shaped.runs) {
            painter.drawGlyphRun(origin, run);
        }
    }

  private:
    static constexpr std::size_t kBold = 1;
    static constexpr std::size_t kUnderline = 2;

    // A text laid out on one line: its glyph runs, placed from the line's top left corner.
    struct Shaped {
        QList<QGlyphRun> runs;
        double ascent = 0;
    };

    struct Face {
        Face(const QFont& f, QPaintDevice* device)
            : font(f), metrics(f, device), ascent(metrics.ascent()) {}
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        std::unordered_map<std::string, double> widths;
        std::unordered_map<std::string, Shaped> shaped;
    };

    // The texts kept per face: every label and figure of the usual reports many times over,
    // while a network report of 100,000 pipes, whose figures are mostly printed once, cannot
    // make the kept texts grow without end.
    static constexpr std::size_t kKeptTexts = 20000;

    template <class Map>
    static void keepRoom(Map& kept) {
        if (kept.size() >= kKeptTexts) {
            kept.clear();
        }
    }

    static Shaped shape(const std::string& text, const QFont& font, QPaintDevice* device) {
        QTextLayout layout(QString::fromStdString(text), font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return {layout.glyphRuns(), line.isValid() ? line.ascent() : 0.0};
    }

    Face& face(const ReportStyle& style) const {
        return *faces_[(style.bold ? kBold : 0) | (style.underline ? kUnderline : 0)];
    }

    std::array<std::unique_ptr<Face>, 4> faces_;
    double zoneWidth_ = 0;
    double lineSpacing_ = 0;
};

void drawPicture(QPainter& painter, const ReportPicture& picture, const QImage& image,
                 double unitsPerTwip) {
    const QPointF at(picture.x * unitsPerTwip, picture.y * unitsPerTwip);
    if (picture.width > 0 && picture.height > 0) {
        const QRectF target(at,
                            QSizeF(picture.width * unitsPerTwip, picture.height * unitsPerTwip));
        painter.drawImage(target, image);
        return;
    }
    // At its own size: a pixel of the picture is 15 twips (96 pixels per inch).
    const double scale = 15.0 * unitsPerTwip;
    painter.drawImage(QRectF(at, QSizeF(image.width() * scale, image.height() * scale)), image);
}

// Where each item of a line starts, in device units from the left margin: at its zone, or
// further right when the text before it overruns.
std::vector<double> itemPositions(const ReportLine& line, ReportFonts& fonts,
                                  double* lineEnd = nullptr) {
    std::vector<double> positions;
    positions.reserve(line.items.size());
    double previousEnd = 0;
    for (const ReportItem& item : line.items) {
        double x = item.zone * fonts.zoneWidth();
        // A text wider than its zones in the printer font pushes the next item on, so that at
        // least one character's width stays free between them.
        const double character = fonts.zoneWidth() / ReportDocument::kZoneWidth;
        const double gap = previousEnd > 0 ? character : 0;
        if (item.alignRight) {
            x += fonts.zoneWidth() - 2 * character - fonts.width(item.text, item.style);
            x = std::max(x, previousEnd + gap);
        }
        while (x < previousEnd + gap) {
            x += fonts.zoneWidth();
        }
        positions.push_back(x);
        previousEnd = x + fonts.width(item.text, item.style);
    }
    if (lineEnd) {
        *lineEnd = previousEnd;
    }
    return positions;
}

// The widest line of the document at a font size, in device units from the left margin.
double widestLine(const ReportDocument& document, double points, QPaintDevice* device) {
    ReportFonts& fonts = ReportFonts::at(points, device);
    double widest = 0;
    for (const ReportPage& page : document.pages()) {
        for (const ReportLine& line : page.lines) {
            double end = 0;
            itemPositions(line, fonts, &end);
            widest = std::max(widest, end);
        }
    }
    return widest;
}

// The font size at which the widest line of the document fits between the margins: the
// report's own size, or smaller for a report whose columns reach past the page (a row loss
// in the tenth zone), so that no printed value is cut off at the paper's edge.
double fittingPoints(const ReportDocument& document, QPaintDevice* device, double printable) {
    const double ownPoints = document.fontPoints > 0 ? document.fontPoints : kFontPoints;
    const double widest = widestLine(document, ownPoints, device);
    if (widest <= printable) {
        return ownPoints;
    }
    // Text widths follow the font size closely but not exactly: shrink until it fits.
    double points = ownPoints * printable / widest;
    for (int attempt = 0; attempt < 8 && widestLine(document, points, device) > printable;
         ++attempt) {
        points *= 0.98;
    }
    return points;
}

// The items a report placed itself: rules, then symbols, then texts over them, each at its
// place in points from the top-left corner of the printable area.
void drawPlaced(QPainter& painter, const ReportPage& page, QPaintDevice* device, double margin) {
    const double unitsPerPoint = device->logicalDpiY() / 72.0;
    const auto at = [&](double x, double y) {
        return QPointF(margin + x * unitsPerPoint, margin + y * unitsPerPoint);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ReportRule& rule : page.rules) {
        QPen pen(colourOf(rule.colour));
        pen.setWidthF(rule.width * unitsPerPoint);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(at(rule.x1, rule.y1), at(rule.x2, rule.y2));
    }
    QPen markPen(Qt::black);
    markPen.setWidthF(0.6 * unitsPerPoint);
    for (const ReportMark& mark : page.marks) {
        painter.setPen(markPen);
        painter.setBrush(mark.shape == ReportMark::Shape::Disc ? QBrush(Qt::black)
                                                               : QBrush(Qt::white));
        const double r = mark.size / 2 * unitsPerPoint;
        const QPointF c = at(mark.x, mark.y);
        switch (mark.shape) {
            case ReportMark::Shape::Circle:
            case ReportMark::Shape::Disc:
                painter.drawEllipse(c, r, r);
                break;
            case ReportMark::Shape::Square:
                painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
                break;
            case ReportMark::Shape::Triangle: {
                const QPointF corners[3] = {QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r),
                                            QPointF(c.x() - r, c.y() + r)};
                painter.drawPolygon(corners, 3);
                break;
            }
        }
    }
    painter.restore();
    for (const ReportText& text : page.texts) {
        ReportFonts& fonts = ReportFonts::at(text.points, device);
        const double width = fonts.width(text.text, text.style);
        double x = margin + text.x * unitsPerPoint;
        if (text.align == ReportText::Align::Right) {
            x -= width;
        } else if (text.align == ReportText::Align::Centre) {
            x -= width / 2;
        }
        painter.setFont(fonts.font(text.style));
        painter.setPen(itemColour(text.style));
        fonts.draw(painter, QPointF(x, margin + text.y * unitsPerPoint + fonts.ascent(text.style)),
                   text.text, text.style);
    }
}

}  // namespace

QString printFailureReason(const QPrinter& printer) {
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        const QString name = printer.printerName();
        return name.isEmpty() ? QStringLiteral("no printer is installed")
                              : QStringLiteral("the printer \"%1\" did not accept the job").arg(name);
    }
    // Ask the file system why the file cannot be written, leaving no file behind.
    const bool existed = QFileInfo::exists(file);
    QFile probe(file);
    if (!probe.open(QIODevice::Append)) {
        return QStringLiteral("\"%1\" cannot be written (%2)").arg(file, probe.errorString());
    }
    probe.close();
    if (!existed) {
        QFile::remove(file);
    }
    return QStringLiteral("\"%1\" could not be started as a print file").arg(file);
}

bool ReportPrinter::print(Platform& platform, QWidget* owner, const ReportDocument& document,
                          const Pictures& pictures, const std::function<void()>& whilePrinting) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(document.orientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    printer.setColorMode(QPrinter::Color);
    printer.setCopyCount(1);
    if (!platform.printerDialog(owner, printer)) {
        return false;
    }
    if (whilePrinting) {
        whilePrinting();
    }
    if (!render(printer, document, pictures)) {
        platform.message(owner,
                         QStringLiteral("The report could not be printed: %1.")
                             .arg(printFailureReason(printer)),
                         QStringLiteral("Print Error"), Platform::Buttons::Ok,
                         Platform::Icon::Critical);
        return false;
    }
    return true;
}

bool ReportPrinter::render(QPrinter& printer, const ReportDocument& document,
                           const Pictures& pictures) {
    printer.setFullPage(true);
    const QPageLayout::Orientation documentOrientation = printer.pageLayout().orientation();
    if (!document.pages().empty() && document.pages().front().orientation) {
        printer.setPageOrientation(*document.pages().front().orientation ==
                                           ReportOrientation::Landscape
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double unitsPerTwip = printer.resolution() / kTwipsPerInch;
    const double margin = kMarginInches * printer.resolution();
    QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    double bottom = page.height() - margin;
    // A page turned its own way takes its orientation before it starts; the page after it
    // returns to the document's.
    const auto turnFor = [&](const ReportPage& reportPage) {
        const QPageLayout::Orientation wanted =
            !reportPage.orientation ? documentOrientation
            : *reportPage.orientation == ReportOrientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait;
        if (printer.pageLayout().orientation() != wanted) {
            printer.setPageOrientation(wanted);
        }
        page = printer.pageLayout().fullRectPixels(printer.resolution());
        bottom = page.height() - margin;
    };
    const double points = fittingPoints(document, &printer, page.width() - 2 * margin);
    ReportFonts& fonts = ReportFonts::at(points, &printer);
    const double lineHeight = fonts.lineSpacing();

    bool firstPage = true;
    for (const ReportPage& reportPage : document.pages()) {
        if (!firstPage) {
            turnFor(reportPage);
            printer.newPage();
        }
        firstPage = false;
        for (const ReportPicture& picture : reportPage.pictures) {
            const auto found = pictures.find(QString::fromStdString(picture.name));
            if (found != pictures.end() && !found->isNull()) {
                ReportPicture placed = picture;
                if (picture.anchor == ReportPicture::Anchor::TopRight) {
                    const double ownWidth =
                        picture.width > 0 ? picture.width : found->width() * 15.0;
                    placed.x = page.width() / unitsPerTwip - 1.5 * ownWidth;
                } else {
                    placed.x += margin / unitsPerTwip;
                }
                placed.y += margin / unitsPerTwip;
                drawPicture(painter, placed, *found, unitsPerTwip);
            }
        }
        drawPlaced(painter, reportPage, &printer, margin);
        double y = margin;
        // The style of the painter's font and pen; none is set at the top of a page. (A flag
        // beside a plain style rather than a std::optional: g++ 12 takes the optional's
        // comparison for a read of an unset value.)
        ReportStyle current;
        bool currentSet = false;
        for (const ReportLine& line : reportPage.lines) {
            if (y + lineHeight > bottom) {
                printer.newPage();
                y = margin;
                currentSet = false;
            }
            const std::vector<double> positions = itemPositions(line, fonts);
            for (std::size_t i = 0; i < line.items.size(); ++i) {
                const ReportItem& item = line.items[i];
                if (item.text.empty()) {
                    continue;  // an empty item only moves to the next zone
                }
                if (!currentSet || current != item.style) {
                    painter.setFont(fonts.font(item.style));
                    painter.setPen(itemColour(item.style));
                    current = item.style;
                    currentSet = true;
                }
                fonts.draw(painter, QPointF(margin + positions[i], y + fonts.ascent(item.style)),
                           item.text, item.style);
            }
            y += lineHeight;
        }
    }
    return painter.end();
}

bool ReportPrinter::renderPdf(const QString& path, const ReportDocument& document,
                              const Pictures& pictures) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(document.orientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    return render(printer, document, pictures);
}

}  // namespace floquist
