// The I/Q scope: every sample of the ring as a red dot, oldest first, over a
// grey ground with a light cross through the centre.
#include "plot/colours.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/viewcontext.h"

#include <cmath>

void CPlotArea::DrawScope(CDC* dc, double gainX, double gainY, const ViewScale& scale) const {
    const int W = m_rect.Width();
    const int H = m_rect.Height();
    const int cx = W / 2;
    const int cy = H / 2;

    CBrush ground;
    ground.CreateSolidBrush(plotcolour::kScopeGround);
    CViewContext view(dc, m_rect);
    CDC& sdc = view.DC();
    const CRect whole{0, 0, W, H};
    sdc.FillRect(&whole, &ground);

    // The axes are lineWidth wide, reaching right of and below the centre.
    CPen axesPen;
    axesPen.CreatePen(PS_SOLID, scale.lineWidth, plotcolour::kScopeAxes);
    view.UsePen(&axesPen);
    sdc.MoveTo(0, cy);
    sdc.LineTo(W, cy);
    sdc.MoveTo(cx, 0);
    sdc.LineTo(cx, H);

    CPen dotPen;
    dotPen.CreatePen(PS_SOLID, 1, plotcolour::kScopeDots);
    view.UsePen(&dotPen);
    // A dot larger than 2 x 2 has an inside, which the brush fills: in the
    // dot's colour, so that every dot is solid at every size.
    CBrush dotBrush;
    dotBrush.CreateSolidBrush(plotcolour::kScopeDots);
    CBrush* ownBrush = sdc.SelectObject(&dotBrush);
    const int dot = scale.dotSize;
    const int before = dot / 2; // the dot's pixels left of and above its point
    // The write index holds the oldest sample, so later dots cover earlier.
    for (int k = 0; k < m_nLength; ++k) {
        const int slot = static_cast<int>((static_cast<long long>(m_nWrite) + k) % m_nLength);
        const double dx = m_pReal[slot] * gainX * scale.ratio;
        const double dy = m_pImag[slot] * gainY * scale.ratio;
        if (std::isnan(dx) || std::isnan(dy))
            continue; // a sample that is not a number has no place
        // The surface's y axis points down: a positive imaginary part is up.
        const int x = cx + plotpx::Trunc(dx);
        const int y = cy - plotpx::Trunc(dy);
        sdc.Ellipse(x - before, y - before, x - before + dot, y - before + dot);
    }
    sdc.SelectObject(ownBrush);

    view.Release();
    ground.DeleteObject();
    axesPen.DeleteObject();
    dotPen.DeleteObject();
    dotBrush.DeleteObject();
}
