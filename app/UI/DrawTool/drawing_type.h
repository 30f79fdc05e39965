#pragma once

#include <cstdint>
#include <optional>

namespace quillon {

// The drawing kinds; a value's position is the type byte of the drawing record.
enum class DrawingType : std::uint8_t {
    eDrawingType_base,
    eDrawingType_HorizontalLine,
    eDrawingType_VerticalLine,
    eDrawingType_ray,
    eDrawingType_arrow,
    eDrawingType_polygonalLine,
    eDrawingType_parallel,
    eDrawingType_polygon,
    eDrawingType_circle,
    eDrawingType_rect,
    eDrawingType_NoSideRect,
    eDrawingType_dataRange,
    eDrawingType_priceRange,
    eDrawingType_dataPriceRange,
    eDrawingType_fibRetracement,
    eDrawingType_GannFan,
    eDrawingType_leftArrow,
    eDrawingType_upArrow,
    eDrawingType_rightArrow,
    eDrawingType_downArrow,
    eDrawingType_flag,
    eDrawingType_text,
    eDrawingType_anchoredText,
    eDrawingType_note,
    eDrawingType_anchoredNote,
    eDrawingType_priceLabel,
    eDrawingType_longPos,
    eDrawingType_shortPos,
    eDrawingType_warning,
    eDrawingType_forecast,
    eDrawingType_highlighter,
    eDrawingType_percentage,
    eDrawingType_parallelEx,
    eDrawingType_end,
};

// What the drawing toolbar offers for finishing a drawing.
enum class DrawToolBarType { None, Complete, End, finished };

// The type byte read from a record, when it names a storable kind (1 to 32).
inline std::optional<DrawingType> drawingTypeOfByte(int byte) {
    if (byte < 1 || byte > static_cast<int>(DrawingType::eDrawingType_parallelEx))
        return std::nullopt;
    return static_cast<DrawingType>(byte);
}

inline int typeByte(DrawingType type) {
    return static_cast<int>(type);
}

}  // namespace quillon
