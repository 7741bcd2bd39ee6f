/*
 * Reads window pixels from an X server over XCB. The constructor opens a connection (an empty name
 * means the default display) that the destructor closes, and ok reports whether it opened.
 * viewableWindow searches depth-first from the first screen's root for a viewable window whose
 * WM_NAME equals the title. grab reads that window, either whole, from the screen when it lies
 * fully on it and with its bounding shape cleared, or as one sub-rectangle of its own pixels.
 */
#include "ScreenCapture.h"

#include <QPainter>
#include <QRegion>

#include <cstdlib>
#include <memory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace vornik {

namespace {

// Owns a malloc'd XCB reply and frees it with std::free; a failed request gives a null reply,
// which each caller tests.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> XcbReply<T> reply(T* raw) {
    return {raw, &std::free};
}

} // namespace

ScreenCapture::ScreenCapture(const std::string& display)
    : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}

ScreenCapture::~ScreenCapture() {
    xcb_disconnect(connection_);
}

bool ScreenCapture::ok() const {
    return xcb_connection_has_error(connection_) == 0;
}

std::optional<std::uint32_t> ScreenCapture::viewableWindow(const std::string& title) {
    // Only the first screen's root is searched.
    return find(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root, title);
}

QImage ScreenCapture::grab(std::uint32_t window) {
    const auto geometry =
        reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    // Read the screen where the window is, so windows over it (a dialog it
    // opened) show as a person sees them; a window partly off the screen is
    // read from its own pixels instead.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const auto onScreen = reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, screen->root, 0, 0), nullptr));
    // A 200x100 window at x 1800 on a 1920-pixel-wide screen gives 1800 + 200 > 1920, so it is
    // read from its own pixels instead of the root's.
    const bool inside = onScreen && onScreen->dst_x >= 0 && onScreen->dst_y >= 0 &&
                        onScreen->dst_x + geometry->width <= screen->width_in_pixels &&
                        onScreen->dst_y + geometry->height <= screen->height_in_pixels;
    const auto image = reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, inside ? screen->root : window,
                      inside ? onScreen->dst_x : 0, inside ? onScreen->dst_y : 0, geometry->width,
                      geometry->height, ~0u),
        nullptr));
    // Depths below 24 are refused, because the pixels are read as 4 bytes each.
    if (!image || image->depth < 24)
        return {};
    const auto length = xcb_get_image_data_length(image.get());
    // Ensures the reply holds width*height*4 bytes before QImage reads that many.
    if (length < geometry->width * geometry->height * 4)
        return {};
    // The QImage first wraps the reply buffer without copying; convertToFormat makes an image that
    // owns its pixels and outlives the reply freed on return.
    QImage pixels = QImage(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                           geometry->width * 4, QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_ARGB32);
    // The ARGB32 format lets the cleared areas outside the shape stay transparent.
    cutToShape(window, pixels);
    return pixels;
}

QImage ScreenCapture::grab(std::uint32_t window, QRect area) {
    const auto geometry =
        reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    // Negative offsets count from the far edge: an x of -50 on a 300-wide window gives a left edge
    // of 250.
    if (area.x() < 0)
        area.moveLeft(geometry->width + area.x());
    if (area.y() < 0)
        area.moveTop(geometry->height + area.y());
    // The area must lie wholly inside the window; a partial overlap returns an empty image.
    if (area.isEmpty() || !QRect(0, 0, geometry->width, geometry->height).contains(area))
        return {};
    const auto image = reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                      static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                      static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        nullptr));
    if (!image || image->depth < 24 ||
        xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
        return {};
    // copy() detaches from the reply buffer before it is freed; this path applies no shape cut.
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), area.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

void ScreenCapture::cutToShape(std::uint32_t window, QImage& image) {
    const auto shaped = reply(xcb_shape_query_extents_reply(
        connection_, xcb_shape_query_extents(connection_, window), nullptr));
    // Windows without a bounding shape are left untouched.
    if (!shaped || !shaped->bounding_shaped)
        return;
    const auto rectangles = reply(xcb_shape_get_rectangles_reply(
        connection_, xcb_shape_get_rectangles(connection_, window, XCB_SHAPE_SK_BOUNDING),
        nullptr));
    if (!rectangles)
        return;
    QRegion shape;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(rectangles.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Only the part of the image outside the union of the shape's rectangles is cleared to
    // transparent.
    painter.setClipRegion(QRegion(image.rect()).subtracted(shape));
    painter.fillRect(image.rect(), Qt::transparent);
}

// Depth-first search that tests the window itself before its children and returns the first match
// in tree order.
std::optional<std::uint32_t> ScreenCapture::find(std::uint32_t window, const std::string& title) {
    if (titleOf(window) == title && viewable(window))
        return window;
    const auto tree =
        reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (const auto found = find(children[i], title))
            return found;
    return std::nullopt;
}

std::string ScreenCapture::titleOf(std::uint32_t window) {
    const auto property =
        reply(xcb_get_property_reply(connection_,
                                     xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                     nullptr));
    if (!property)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(property.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(property.get()))};
}

bool ScreenCapture::viewable(std::uint32_t window) {
    const auto attributes = reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable means the window is mapped and all its ancestors are mapped too.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace vornik
