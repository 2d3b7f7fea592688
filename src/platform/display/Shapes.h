// Shapes: rectangles, rounded rectangles, circles, polygons and lines. A shape
// is filled with a colour, a two-colour gradient or an image, and stroked with
// a colour of a given width (centred on the outline).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A two-colour gradient. `direction` is where the second colour lies:
// "down" (default), "up", "left" or "right".
struct Gradient {
    Color from;
    Color to;
    std::string direction = "down";
};

// An image stretched over the shape's box (once, or repeated at its own size).
struct ImageFill {
    std::shared_ptr<const Bitmap> bitmap;
    double scaleX = 1, scaleY = 1;
    bool repeat = false;
    double rotation = 0;  // degrees clockwise: the texture turns about the shape's centre, the shape does not
};

class Shape : public DisplayObject {
public:
    void setFillColor(Color color) override;
    void setFillGradient(const Gradient& gradient);
    void setFillImage(ImageFill fill);
    void setStrokeColor(Color color) override { strokeColor_ = color; }
    void setStrokeWidth(double width) override { strokeWidth_ = width; }
    Color fillColor() const { return fillColor_; }
    Color strokeColor() const { return strokeColor_; }
    double strokeWidth() const { return strokeWidth_; }
    bool hasGradient() const { return hasGradient_; }
    const Gradient& gradient() const { return gradient_; }
    bool hasImageFill() const { return imageFill_.bitmap != nullptr; }
    void collectBitmaps(BitmapList& into) const override {
        if (imageFill_.bitmap) into.push_back(imageFill_.bitmap);
    }
    // No fill at all: only the stroke shows (still hit-testable).
    void setFillNone() { fillColor_.a = 0, hasGradient_ = false, imageFill_ = {}; }

protected:
    // Colours of the four corners of `box` (top-left, top-right, bottom-right, bottom-left).
    void cornerColors(float alpha, draw::Rgba8 (&corners)[4]) const;
    // Fills a box: colour, gradient or image.
    void fillBox(DrawContext& context, const Matrix& world, const Bounds& box, float alpha) const;
    void fillBoxTurned(DrawContext& context, const Matrix& world, const Bounds& box,
                       const draw::Rgba8 (&corners)[4]) const;

    Color fillColor_{1, 1, 1, 1};
    Color strokeColor_{0, 0, 0, 1};
    double strokeWidth_ = 0;
    bool hasGradient_ = false;
    Gradient gradient_;
    ImageFill imageFill_;
};

class Rect : public Shape {
public:
    static std::shared_ptr<Rect> create(double width, double height) { return makePooled<Rect>(width, height); }
    Rect(double width, double height) : width_(width), height_(height) {}
    double width() const override { return width_; }
    void setWidth(double value) override { width_ = value; }
    double height() const override { return height_; }
    void setHeight(double value) override { height_ = value; }
    Bounds localBounds() const override { return anchoredBox(width_, height_); }
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;

private:
    double width_, height_;
    mutable std::vector<Point> outline_;
};

class RoundedRect : public Shape {
public:
    static std::shared_ptr<RoundedRect> create(double width, double height, double radius) {
        return makePooled<RoundedRect>(width, height, radius);
    }
    RoundedRect(double width, double height, double radius) : width_(width), height_(height), radius_(radius) {}
    double width() const override { return width_; }
    void setWidth(double value) override { width_ = value; }
    double height() const override { return height_; }
    void setHeight(double value) override { height_ = value; }
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double value) { radius_ = value; }
    Bounds localBounds() const override { return anchoredBox(width_, height_); }
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;

private:
    double width_, height_, radius_;
    mutable std::vector<Point> outline_;
};

class Circle : public Shape {
public:
    static std::shared_ptr<Circle> create(double radius) { return makePooled<Circle>(radius); }
    explicit Circle(double radius) : radius_(radius) {}
    double radius() const { return radius_; }
    void setRadius(double value) { radius_ = value; }
    double width() const override { return radius_ * 2; }
    void setWidth(double value) override { radius_ = value / 2; }
    double height() const override { return radius_ * 2; }
    void setHeight(double value) override { radius_ = value / 2; }
    Bounds localBounds() const override { return anchoredBox(radius_ * 2, radius_ * 2); }
    bool containsLocalPoint(double localX, double localY) const override;
    std::optional<double> readProperty(Property property) const override;
    bool writeProperty(Property property, double value) override;
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;

private:
    double radius_;
    mutable std::vector<Point> outline_;
};

// A polygon of vertices around its centre (the centre of their box).
class Polygon : public Shape {
public:
    static std::shared_ptr<Polygon> create(std::vector<Point> vertices) {
        return makePooled<Polygon>(std::move(vertices));
    }
    explicit Polygon(std::vector<Point> vertices);
    double width() const override { return box_.width(); }
    double height() const override { return box_.height(); }
    Bounds localBounds() const override { return anchoredBox(box_.width(), box_.height()); }
    bool containsLocalPoint(double localX, double localY) const override;
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;

private:
    std::vector<Point> centred_;  // vertices relative to the box centre
    std::vector<int> triangles_;  // ear-clipped, so concave outlines fill right
    Bounds box_;
    mutable std::vector<Point> placed_;
};

// A polyline through points given relative to the first one, which is the
// line's position; drawn with the stroke colour and width (default 1).
class Line : public Shape {
public:
    static std::shared_ptr<Line> create(std::vector<Point> points) { return makePooled<Line>(std::move(points)); }
    explicit Line(std::vector<Point> points);
    void append(Point point);
    Bounds localBounds() const override;
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;

private:
    std::vector<Point> points_;
};

}  // namespace platform
