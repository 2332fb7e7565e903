// The heatmap of rtl_power logs written by hand: Vantor's rows and another
// program's hops, gzipped or not, a gap, and an event framed.
#include "watch/heatmap_job.h"
#include "watch_support.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

void WriteGz(const std::string& path, const std::string& text) {
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
    gzclose(gz);
}

// Four bins from -2 kHz to +2 kHz at 10 s intervals, one missing (00:00:30);
// bin 2 (0 to 1 kHz) strong at 00:00:10 and 00:00:20.
const char* const kOurs =
    "2026-12-15, 00:00:00, -2000, 2000, 1000.00, 37, 10.00, 11.00, 12.00, 13.00\n"
    "2026-12-15, 00:00:10, -2000, 2000, 1000.00, 37, 10.00, 11.00, 80.00, 13.00\n"
    "2026-12-15, 00:00:20, -2000, 2000, 1000.00, 37, 10.00, 11.00, 70.00, 13.00\n"
    "2026-12-15, 00:00:40, -2000, 2000, 1000.00, 37, 10.00, 11.00, 12.00, 13.00\n";
// Another program's hop beside it: two bins, a trailing comma and no space.
const char* const kTheirs = "2026-12-15,00:00:00,2000,4000,1000,12,20.5,21.5,\n"
                            "2026-12-15,00:00:40,2000,4000,1000,12,20.5,-inf,\n"
                            "2026-12-15, 00:00:5\n";

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    COLORREF At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

Png ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return png;
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr))
        png = Png();
    return png;
}

} // namespace

TEST(Heatmap, DrawsLogsOfBothKindsWithTheGapAndTheEvent) {
    TempDir dir;
    std::ofstream(dir / "vantor-20261215-00.csv") << kOurs;
    WriteGz(dir / "other.csv.gz", kTheirs);
    std::ofstream(dir / "events.csv")
        << "kind,start,end,band_low_hz,band_high_hz,strongest_hz,level_db,floor_db,frames,detail\n"
           "trigger,2026-12-15T00:00:10.000000Z,2026-12-15T00:00:20.000000Z,0,1000,500,80.00,"
           "11.00,2,event-20261215-000010.cap\n"
           "lost,2026-12-15T00:00:30.000000Z,2026-12-15T00:00:30.000000Z,,,,,,,\"gone, twice\"\n";

    std::vector<PowerCsvRow> rows;
    long skipped = 0;
    std::string error;
    for (const std::string name : {"vantor-20261215-00.csv", "other.csv.gz"})
        ASSERT_TRUE(ReadPowerCsv(dir / name, &rows, &skipped, &error)) << error;
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(skipped, 1) << "the line cut short";
    const auto events = ReadHeatmapEvents(dir / "events.csv");
    ASSERT_EQ(events.size(), 1u);

    for (const ColorMap map : {ColorMap::Classic, ColorMap::Viridis}) {
        const HeatmapPicture picture = DrawHeatmap(rows, events, map);
        ASSERT_TRUE(picture.surface);
        CDC& dc = *picture.surface;
        const CRect plot = picture.plot;
        // Six 1 kHz columns from -2 to +4 kHz; five 10 s rows from 00:00:00.
        ASSERT_EQ(plot.Width(), 6);
        ASSERT_EQ(plot.Height(), 5);
        EXPECT_EQ(picture.lowDb, 10.0);
        EXPECT_EQ(picture.highDb, 80.0);
        auto cell = [&](int column, int row) {
            return dc.GetPixel(plot.left + column, plot.top + row);
        };
        EXPECT_EQ(cell(2, 1), MapToColor(map, 1.0)) << "the strongest level";
        EXPECT_EQ(cell(0, 0), MapToColor(map, 0.0)) << "the lowest";
        EXPECT_EQ(cell(4, 0), MapToColor(map, 10.5 / 70.0)) << "the other program's hop";
        EXPECT_EQ(cell(5, 4), MapToColor(map, -1.0)) << "minus infinity at the dark end";
        for (const int column : {0, 4, 5})
            EXPECT_EQ(cell(column, 3), RGB(0, 0, 0)) << "the missing interval, column " << column;
        // The event's frame runs round its band (column 2) and rows 1..2.
        const COLORREF white = RGB(255, 255, 255);
        for (const auto& [column, row] : {std::pair{1, 0}, {3, 0}, {1, 3}, {3, 3}, {2, 0}, {2, 3}})
            EXPECT_EQ(cell(column, row), white) << column << "," << row;
        EXPECT_EQ(cell(2, 2), MapToColor(map, 60.0 / 70.0)) << "the event's own cells show";
    }

    // The command writes the same picture as a PNG.
    const std::string out = dir / "day.png";
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunHeatmap({dir / "vantor-20261215-00.csv", dir / "other.csv.gz"}, out,
                         ColorMap::Turbo, err),
              0);
    std::fclose(err);
    const Png png = ReadPng(out);
    const HeatmapPicture picture = DrawHeatmap(rows, events, ColorMap::Turbo);
    ASSERT_EQ(png.width, picture.surface->Bitmap().Width());
    ASSERT_EQ(png.height, picture.surface->Bitmap().Height());
    for (int y = 0; y < png.height; y += 3)
        for (int x = 0; x < png.width; x += 3)
            ASSERT_EQ(png.At(x, y), picture.surface->GetPixel(x, y)) << x << "," << y;
}

TEST(Heatmap, RefusesLogsItCannotDrawWithOneLine) {
    TempDir dir;
    std::ofstream(dir / "empty.csv") << "not a row\n";
    std::ofstream(dir / "ok.csv") << kOurs;
    // A file or a link that has the name keeps it, as it was.
    std::ofstream(dir / "kept.png") << "mine";
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.png");
    struct Case {
        std::vector<std::string> logs;
        std::string out;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{dir / "missing.csv"}, dir / "a.png", "cannot open"},
             {{dir / "empty.csv"}, dir / "a.png", "no rtl_power rows"},
             {{dir / "ok.csv"}, dir / "no/such/a.png", "cannot create"},
             {{dir / "ok.csv"}, dir / "kept.png", "kept.png: it exists; a file is never replaced"},
             {{dir / "ok.csv"}, dir / "link.png", "link.png: it exists; a file is never replaced"},
         }) {
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunHeatmap(c.logs, c.out, ColorMap::Classic, err), 2);
        std::rewind(err);
        char line[512] = {};
        (void)!std::fgets(line, sizeof line, err);
        std::fclose(err);
        EXPECT_NE(std::string(line).find(c.says), std::string::npos) << line;
    }
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"empty.csv", "kept.png", "link.png", "ok.csv"}));
    EXPECT_EQ(ReadText(dir / "kept.png"), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}
