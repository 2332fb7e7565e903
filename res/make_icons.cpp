// Draws the program's icon, a spectrum trace with a strong peak over a grid on
// a dark rounded square, as vantor.svg and as vantor-<size>.png, from the one
// set of shapes below, so that the scalable and the pixel icons always agree.
//   vantor_make_icons <output dir>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

constexpr double kCanvas = 256.0;
constexpr double kTileInset = 8.0;
constexpr double kTileRadius = 44.0;
const QColor kTile("#101c2a");
const QColor kGrid("#2c4258");
const QColor kTrace("#8ef0ff");
constexpr double kGridWidth = 4.0;
constexpr double kTraceWidth = 10.0;
constexpr double kFillOpacity = 0.25;
constexpr double kBaseline = 212.0;

const std::vector<double> kGridRows = {80.0, 128.0, 176.0};
const std::vector<double> kGridColumns = {88.0, 168.0};
constexpr double kGridLeft = 28.0;
constexpr double kGridRight = 228.0;
constexpr double kGridTop = 40.0;

const std::vector<QPointF> kTracePoints = {
    {28, 196},  {52, 188},  {70, 192},  {88, 176},  {104, 184}, {118, 150}, {128, 52},
    {138, 150}, {152, 182}, {170, 170}, {186, 186}, {204, 160}, {214, 180}, {228, 190}};

QString Svg() {
    QString svg;
    QTextStream s(&svg);
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n";
    const double side = kCanvas - 2 * kTileInset;
    s << "  <rect x=\"" << kTileInset << "\" y=\"" << kTileInset << "\" width=\"" << side
      << "\" height=\"" << side << "\" rx=\"" << kTileRadius << "\" fill=\"" << kTile.name()
      << "\"/>\n";
    s << "  <g stroke=\"" << kGrid.name() << "\" stroke-width=\"" << kGridWidth << "\">\n";
    for (double y : kGridRows)
        s << "    <line x1=\"" << kGridLeft << "\" y1=\"" << y << "\" x2=\"" << kGridRight
          << "\" y2=\"" << y << "\"/>\n";
    for (double x : kGridColumns)
        s << "    <line x1=\"" << x << "\" y1=\"" << kGridTop << "\" x2=\"" << x << "\" y2=\""
          << kBaseline << "\"/>\n";
    s << "  </g>\n";
    QString points;
    for (const QPointF& p : kTracePoints)
        points += QString("%1,%2 ").arg(p.x()).arg(p.y());
    const QPointF first = kTracePoints.front();
    const QPointF last = kTracePoints.back();
    s << "  <polygon points=\"" << first.x() << "," << kBaseline << " " << points << last.x() << ","
      << kBaseline << "\" fill=\"" << kTrace.name() << "\" fill-opacity=\"" << kFillOpacity
      << "\"/>\n";
    s << "  <polyline points=\"" << points.trimmed() << "\" fill=\"none\" stroke=\""
      << kTrace.name() << "\" stroke-width=\"" << kTraceWidth
      << "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
    s << "</svg>\n";
    return svg;
}

QImage Png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kCanvas, size / kCanvas);
    const double side = kCanvas - 2 * kTileInset;
    p.setPen(Qt::NoPen);
    p.setBrush(kTile);
    p.drawRoundedRect(QRectF(kTileInset, kTileInset, side, side), kTileRadius, kTileRadius);
    p.setPen(QPen(kGrid, kGridWidth));
    for (double y : kGridRows)
        p.drawLine(QPointF(kGridLeft, y), QPointF(kGridRight, y));
    for (double x : kGridColumns)
        p.drawLine(QPointF(x, kGridTop), QPointF(x, kBaseline));
    QPolygonF area;
    area << QPointF(kTracePoints.front().x(), kBaseline);
    for (const QPointF& pt : kTracePoints)
        area << pt;
    area << QPointF(kTracePoints.back().x(), kBaseline);
    QColor fill = kTrace;
    fill.setAlphaF(kFillOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(area);
    p.setPen(QPen(kTrace, kTraceWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(kTracePoints.data(), static_cast<int>(kTracePoints.size()));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantor_make_icons <output dir>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QFile svg(dir + "/vantor.svg");
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "vantor_make_icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    svg.write(Svg().toUtf8());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString name = QString("%1/vantor-%2.png").arg(dir).arg(size);
        if (!Png(size).save(name, "PNG")) {
            std::fprintf(stderr, "vantor_make_icons: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
