#pragma once

#include <QColor>
#include <QPointF>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/UI/DrawTool/draw_point.h"
#include "app/UI/DrawTool/drawing_type.h"

namespace quillon {

class ByteDataReader;
class ByteDataWriter;

// One level of a Fibonacci retracement or percentage drawing. Only the colour, the value and
// the shown flag are stored; the rest is filled by the shape's position update.
struct FibData {
    QColor color;
    int colorIndex = -1;
    double value = 0;
    bool isUse = false;
    std::pair<QPointF, QPointF> linePoints;
    std::string strLabel;
    QPointF labelPos;
};
using PercentageData = FibData;

struct DrawToolRecordRead;

// The persistent form of a drawing: the drawing file, the sync bodies and the undo snapshots
// all carry these bytes.
struct DrawToolInfo {
    // Six bits of the flags byte hold the point count.
    static constexpr std::size_t kMaxPoints = 63;
    // An anchor time fits the record's 32-bit field.
    static bool fitsTime(std::int64_t time) {
        return time >= std::numeric_limits<std::int32_t>::min() &&
               time <= std::numeric_limits<std::int32_t>::max();
    }

    std::vector<DrawPoint> points;
    DrawingType drawingType = DrawingType::eDrawingType_base;
    std::optional<std::string> text;
    std::pair<double, double> reservedPos{0.0, 0.0};
    bool isLock = false;
    bool isHide = false;
    double lineWeight = 1;
    bool isDotted = false;
    int colorIndex = 1;
    std::int64_t id = 0;
    bool isCircle = true;
    std::optional<std::vector<FibData>> levels;
    int reservedShort = 0;
    std::uint32_t tailLength = 0;
    std::uint32_t tailHigh = 0;
    std::uint64_t tailWord = 0;

    // Appends the record's bytes; nothing without points. False (and logged) when the record
    // cannot be stored: more points than the flags byte holds, or a time outside 32 bits.
    bool saveToFile(ByteDataWriter& writer);
    // The record's bytes; empty when it has no points or cannot be stored.
    std::vector<std::uint8_t> toBytes();

    // One record read from its first byte.
    static DrawToolRecordRead LoadFromFile(ByteDataReader& reader);
    static DrawToolRecordRead LoadFromBytes(std::span<const std::uint8_t> bytes);

    // The level encoding shared by the Fibonacci tail and the percentage extension block.
    static void writeLevel(const FibData& level, ByteDataWriter& writer);
    // Throws ByteReadError when the bytes run out or a colour part is not a number.
    static FibData readLevel(ByteDataReader& reader);
    // A colour component as the shortest decimal text that reads back to the same double.
    static std::string componentText(int component);
};

struct DrawToolRecordRead {
    std::optional<DrawToolInfo> info;
    // Set when the bytes were damaged; empty for a type byte outside the stored kinds.
    std::string error;
};

// The drawing file of one user, instrument and period: a header and one frame per drawing.
struct DrawingFile {
    static constexpr int kMaxFrames = 200;

    struct Frame {
        std::int32_t id = 0;
        std::vector<std::uint8_t> bytes;
    };

    std::int32_t period = 0;
    std::int32_t version = 0;
    // Counts every persistent drawing, so it may exceed the frames.
    std::int16_t count = 0;
    std::vector<Frame> frames;

    std::vector<std::uint8_t> toBytes() const;
    // The header and the frames the bytes hold; reading ends where the file ends inside a
    // frame. None when the file is shorter than its header.
    static std::optional<DrawingFile> parse(std::span<const std::uint8_t> bytes);
};

}  // namespace quillon
