#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace floquist {

// A printed report as a document: lines of items placed in print zones, with emphasis and
// colour, pictures at a position, and pages. Windows build one; the printer layer renders it
// to a printer or a PDF file; tests read it.
enum class ReportColour { Black, Blue, Red, Green, Grey };

struct ReportStyle {
    bool bold = false;
    bool underline = false;
    ReportColour colour = ReportColour::Black;
    friend bool operator==(const ReportStyle&, const ReportStyle&) = default;
};

// One item of a line: its text, the style in force when it was printed, and the print zone it
// starts in (zone k starts k * kZoneWidth average character widths from the left margin).
// Zones count from 0 here: the first print zone of a line, which reports leave empty, is 0.
// An item aligned right ends two characters' widths before its zone's end (the space that
// keeps it clear of a text starting in the next zone), so that the digits of a column of
// numbers stand under one another.
struct ReportItem {
    std::string text;
    ReportStyle style;
    int zone = 0;
    bool alignRight = false;
};

// A picture drawn on the page, in twips from the page's top-left corner; a width or height
// of 0 draws the picture at its own size. The name says which picture ("logo", "graph").
// A picture placed at the top right has its left edge at the page width minus 1.5 times its
// own width (x is then not used), as the logo of every report.
struct ReportPicture {
    enum class Anchor { TopLeft, TopRight };
    std::string name;
    Anchor anchor = Anchor::TopLeft;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct ReportLine {
    std::vector<ReportItem> items;  // an empty list is an empty line
};

// Items a report places itself (a worksheet laid out to its page, a drawing), in points
// (1/72 inch) from the top-left corner of the printable area, inside the printer layer's
// margins. A placed page is laid out to kPlacedPageShort x kPlacedPageLong (its orientation
// says which is across), which fits a Letter and an A4 sheet alike.
inline constexpr double kPlacedPageShort = 523.0;  // points: A4's 595 less two half inches
inline constexpr double kPlacedPageLong = 720.0;   // points: Letter's 792 less two half inches
// The report face's line spacing and ascent, in ems (DejaVu Sans).
inline constexpr double kReportLineSpacing = 1.164;
inline constexpr double kReportAscent = 0.928;

struct ReportText {
    enum class Align { Left, Right, Centre };
    std::string text;
    ReportStyle style;
    double x = 0;  // the left end, the right end or the centre by `align`
    double y = 0;  // the top of the text's line
    double points = 8;
    Align align = Align::Left;
};

// A straight line, points; `width` is the pen's, points.
struct ReportRule {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double width = 0.5;
    ReportColour colour = ReportColour::Black;
};

// A symbol centred on a point, `size` points across: an open circle, a filled disc, an open
// square or an open triangle.
struct ReportMark {
    enum class Shape { Circle, Disc, Square, Triangle };
    Shape shape = Shape::Circle;
    double x = 0;
    double y = 0;
    double size = 4;
};

// The width of a text in the report face (DejaVu Sans, plain or bold) at a size, points.
// Characters beyond ASCII count a full em, so that a width is never short.
double reportTextWidth(std::string_view text, double points, bool bold = false);

enum class ReportOrientation { Portrait, Landscape };

struct ReportPage {
    std::vector<ReportPicture> pictures;
    std::vector<ReportLine> lines;
    // A page turned its own way (a drawing on a landscape page of a portrait report); none
    // takes the document's orientation.
    std::optional<ReportOrientation> orientation;
    std::vector<ReportRule> rules;
    std::vector<ReportMark> marks;
    std::vector<ReportText> texts;
};

class ReportDocument {
  public:
    static constexpr int kZoneWidth = 14;  // average character widths per print zone

    ReportDocument();

    // Emphasis and colour apply to the items printed after them, until changed.
    void setBold(bool on) { style_.bold = on; }
    void setUnderline(bool on) { style_.underline = on; }
    void setColour(ReportColour colour) { style_.colour = colour; }
    const ReportStyle& style() const { return style_; }

    // Prints one line. Each item starts at the next zone boundary; an empty item skips a zone;
    // a text longer than its zone pushes the next item to the following boundary.
    void printLine(const std::vector<std::string>& items);
    // Prints one line whose items stand at zones of their own choosing (first zone 0), so that
    // the values of a section stand in one column under their heading whatever the length of
    // the labels before them. A text that reaches into the next item's zone pushes that item to
    // the following boundary, as in printLine. An item aligned right ends at its zone's end.
    struct ZonedItem {
        int zone;
        std::string text;
        bool alignRight = false;
    };
    void printAt(const std::vector<ZonedItem>& items);
    // Prints a text of several lines (a result explained in words) from a zone, broken at
    // spaces into lines of at most `width` characters and at each line break of the text, so
    // that no line runs past the paper's edge.
    void printWrapped(int zone, const std::string& text, int width);
    void emptyLines(int count);
    void picture(ReportPicture picture);
    void newPage();
    // Starts a page turned its own way, whatever the document's orientation.
    void newPage(ReportOrientation turned);
    // Placed items on the current page.
    void place(ReportText text) { pages_.back().texts.push_back(std::move(text)); }
    void rule(const ReportRule& rule) { pages_.back().rules.push_back(rule); }
    void mark(const ReportMark& mark) { pages_.back().marks.push_back(mark); }
    ReportPage& page(std::size_t index) { return pages_.at(index); }

    ReportOrientation orientation = ReportOrientation::Portrait;
    // The printer font size in points; 0 leaves it to the printer layer. A report that counts
    // its lines per page sets a size at which that many lines fit on the page.
    double fontPoints = 0;
    const std::vector<ReportPage>& pages() const { return pages_; }

    // The text of line `line` of page `page` as plain text with items at their zone columns
    // (for tests and for a text rendering).
    std::string lineText(std::size_t page, std::size_t line) const;

    // Starts every report: the logo at the top right of the page, then five empty lines.
    void beginReport();

  private:
    ReportStyle style_;
    std::vector<ReportPage> pages_;
};

}  // namespace floquist
