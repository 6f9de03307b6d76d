#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace floquist::graph {

// A colour as red, green and blue.
struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kBlue{0, 0, 255};
inline constexpr Colour kGreen{0, 128, 0};
// The platform's colour of window faces, which fills the canvas outside the paper.
inline constexpr Colour kButtonFace{240, 240, 240};

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot };

struct Pen {
    Colour colour = kBlack;
    int width = 1;  // 1 to 3 pixels
    LineStyle style = LineStyle::Solid;
    bool invert = false;  // inverting (XOR) mode, for the rubber band
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Font {
    std::string name = "DejaVu Sans";
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Font&, const Font&) = default;
};

// One thing drawn on the canvas, in twips (origin top left, y downward).
struct Primitive {
    enum class Kind { Line, Box, FilledBox, Circle, Arc, Text };
    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0;  // line start, box corner, circle centre, text top-left
    double x2 = 0, y2 = 0;  // line end, opposite box corner; x2 is the radius of a circle or arc
    double startAngle = 0, endAngle = 0;  // arc, radians counter-clockwise from 3 o'clock
    Pen pen;
    Colour fill;  // FilledBox
    std::string text;
    Font font;
};

// The drawing operations of the graph canvas, in twips. The plots draw through this interface:
// the window's canvas paints a persistent picture, and tests draw onto a RecordingSurface.
class Surface {
  public:
    virtual ~Surface() = default;
    // Inner width and height of the canvas in twips (W and H of the paper mappings).
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual void line(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    virtual void box(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    virtual void fillBox(double x1, double y1, double x2, double y2, Colour fill) = 0;
    virtual void circle(double cx, double cy, double radius, const Pen& pen) = 0;
    virtual void arc(double cx, double cy, double radius, double startAngle, double endAngle,
                     const Pen& pen) = 0;
    // Text with its top-left corner at (x, y).
    virtual void text(double x, double y, std::string_view text, const Font& font,
                      Colour colour) = 0;
    // Width and height of a text in twips, for placing it.
    virtual double textWidth(std::string_view text, const Font& font) const = 0;
    virtual double textHeight(const Font& font) const = 0;
};

// Keeps the list of primitives drawn; the canvas and the tests share it.
class DrawList {
  public:
    void add(Primitive p) { items_.push_back(std::move(p)); }
    void clear() { items_.clear(); }
    const std::vector<Primitive>& items() const { return items_; }

  private:
    std::vector<Primitive> items_;
};

// A surface that only records what is drawn: for tests and for measuring plots.
class RecordingSurface : public Surface {
  public:
    RecordingSurface(double width, double height) : width_(width), height_(height) {}

    double width() const override { return width_; }
    double height() const override { return height_; }
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void box(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void fillBox(double x1, double y1, double x2, double y2, Colour fill) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;
    void arc(double cx, double cy, double radius, double startAngle, double endAngle,
             const Pen& pen) override;
    void text(double x, double y, std::string_view text, const Font& font, Colour colour) override;
    // An average character of 8.25-point type is about 100 twips wide and 195 high.
    double textWidth(std::string_view text, const Font& font) const override;
    double textHeight(const Font& font) const override;

    const DrawList& drawn() const { return drawn_; }
    DrawList& drawn() { return drawn_; }

  private:
    double width_;
    double height_;
    DrawList drawn_;
};

}  // namespace floquist::graph
