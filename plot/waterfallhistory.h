#pragma once
// The waterfall's kept lines: the levels of the latest lines, with the
// colouring and the range of bins each was drawn with and the time it
// stands for, so that a new surface can be drawn again from them (after a
// resize, or in other colours) and the time scale can label them. A line
// keeps the range it was drawn at: zooming changes the lines to come, never
// the ones on view.
//
// Memory: kLevelsPerLine floats (4 KiB) and 40 bytes a line, taken as lines
// come in, up to the capacity. The capacity is the lines the tallest
// waterfall on the screen can show: a 4K screen's 2160 rows at one row a
// line keep at most 8.9 MB, at two rows a line (scale 2) 4.5 MB. No history
// keeps more than kMostLines lines (17.9 MB).
#include "plot/binrange.h"
#include "plot/colormap.h"
#include "plot/linetime.h"

#include <cstdint>
#include <vector>

// How a line was coloured: the colour offset in dB and the map.
struct LineColouring {
    int offset = 0;
    ColorMap map = ColorMap::Classic;
    friend bool operator==(const LineColouring&, const LineColouring&) = default;
};

class CWaterfallHistory {
public:
    static constexpr int kLevelsPerLine = 1024;
    // An 8K screen's height at one row a line.
    static constexpr int kMostLines = 4320;

    struct Line {
        // kLevelsPerLine levels in dB, display order, as ComputeLevels gave
        // them (to a float's precision).
        const float* levels = nullptr;
        LineColouring colouring;
        // The bins the line was drawn across, as the waterfall was given them.
        BinRange bins;
        LineTime time;
        // The line's number: 0 for the first line ever added, counting on
        // through lines no longer kept.
        std::uint64_t serial = 0;
        // The number of the newest line, this one or older, whose time lies
        // before the time of the line added just before it (a looping
        // capture begun again, a capture moved back through); 0 when none.
        // The time scale counts its marks from there, so that the line where
        // time went back carries one.
        std::uint64_t timeRestart = 0;
    };

    explicit CWaterfallHistory(int capacity = 0) { SetCapacity(capacity); }

    // Keeps at most `lines` lines (within 0 .. kMostLines), the newest.
    void SetCapacity(int lines);
    int Capacity() const { return m_capacity; }
    // The lines for a view of `rows` rows at `lineWidth` rows a line.
    static int LinesFor(int rows, int lineWidth);

    // Keeps a line of `count` levels: the first kLevelsPerLine of them,
    // minus infinity for any missing. The oldest line goes when full.
    void Add(const double* levels, int count, LineColouring colouring, BinRange bins,
             LineTime time);
    // A line of this time would go back from the last line's: the time
    // scale's count starts again at it (see Line::timeRestart).
    bool GoesBack(const LineTime& time) const;
    // Lines kept, at most the capacity.
    int Size() const { return m_size; }
    // Lines ever added: the serial number the next line gets.
    std::uint64_t Added() const { return m_added; }
    // The line `age` lines before the newest (0 the newest); age < Size().
    Line At(int age) const;

private:
    struct Facts {
        LineColouring colouring;
        BinRange bins;
        LineTime time;
        std::uint64_t timeRestart = 0;
    };

    int Slot(int age) const { return (m_oldest + m_size - 1 - age) % m_capacity; }

    std::vector<float> m_levels; // lines one after another, by slot
    std::vector<Facts> m_facts;  // by slot
    int m_capacity = 0;
    int m_oldest = 0; // slot of the oldest line
    int m_size = 0;
    std::uint64_t m_added = 0;
    // The last line added, kept or not, and the newest line whose time went
    // back.
    LineTime m_lastTime;
    std::uint64_t m_timeRestart = 0;
};
