// The I/Q scope: every sample of the ring as a red dot, oldest first, over a
// grey ground with a light cross through the centre.
#include "plot/colours.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/scratch.h"

#include <cmath>

void CPlotArea::DrawScope(CDC* dc, double gainX, double gainY) const {
    const int W = m_rect.Width();
    const int H = m_rect.Height();
    const int cx = W / 2;
    const int cy = H / 2;

    CBrush ground;
    ground.CreateSolidBrush(plotcolour::kScopeGround);
    CScratchSurface surface(m_scratch, dc, W, H);
    CDC& sdc = surface.DC();
    const CRect whole{0, 0, W, H};
    sdc.FillRect(&whole, &ground);

    CPen axesPen;
    axesPen.CreatePen(PS_SOLID, 1, plotcolour::kScopeAxes);
    surface.UsePen(&axesPen);
    sdc.MoveTo(0, cy);
    sdc.LineTo(W, cy);
    sdc.MoveTo(cx, 0);
    sdc.LineTo(cx, H);

    CPen dotPen;
    dotPen.CreatePen(PS_SOLID, 1, plotcolour::kScopeDots);
    surface.UsePen(&dotPen);
    // The write index holds the oldest sample, so later dots cover earlier.
    for (int k = 0; k < m_nLength; ++k) {
        const int slot = static_cast<int>((static_cast<long long>(m_nWrite) + k) % m_nLength);
        const double dx = m_pReal[slot] * gainX;
        const double dy = m_pImag[slot] * gainY;
        if (std::isnan(dx) || std::isnan(dy))
            continue; // a sample that is not a number has no place
        // The surface's y axis points down: a positive imaginary part is up.
        const int x = cx + plotpx::Trunc(dx);
        const int y = cy - plotpx::Trunc(dy);
        sdc.Ellipse(x - 1, y - 1, x + 1, y + 1);
    }

    dc->BitBlt(m_rect.left, m_rect.top, W, H, &sdc, 0, 0, SRCCOPY);

    surface.Release();
    ground.DeleteObject();
    axesPen.DeleteObject();
    dotPen.DeleteObject();
}
