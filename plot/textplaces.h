#pragma once
// The texts of one drawing of the spectrum, each with the box it covers, so
// that the overlay's texts can be kept clear of one another. The spectrum's
// own texts (grid labels, peak list, the peaks' numbers) stand where they
// always stand; every other text claims a place, and is kept only where its
// box lies inside the view, off the part another view covers, and apart
// from every text kept before it.
#include "gdi/types.h"

#include <string>
#include <vector>

class CDC;

enum class SpectrumTextKind { GridLabel, PeakRow, PeakNumber, OptionsLine, Row, MarkerLetter };

struct SpectrumText {
    SpectrumTextKind kind;
    std::string text;
    // The box TextOut draws: its top-left corner is the text's point.
    CRect box;
};

class CTextPlaces {
public:
    // view is the whole view in its own pixels; covered the part of it that
    // another view lies over (empty when none). dc measures the texts in its
    // current font and must outlive this.
    CTextPlaces(const CDC& dc, const CRect& view, const CRect& covered);

    // The box of text with its top-left corner at `at`.
    CRect Box(CPoint at, const std::string& text) const;
    // Whether a text may stand in box: inside the view, off the covered part,
    // and apart from every text kept so far, by a blank's width beside it
    // and a pixel above and below.
    bool IsFree(const CRect& box) const;

    // A text of the spectrum's own, kept at `at` whatever it overlaps.
    void Fix(SpectrumTextKind kind, CPoint at, std::string text);
    // The text at the first of `places` whose box is free; false, and
    // nothing kept, when none is.
    bool Claim(SpectrumTextKind kind, const std::vector<CPoint>& places, std::string text);
    // A text whose box the caller has found free.
    void Keep(SpectrumTextKind kind, const CRect& box, std::string text);

    // Every text kept, in the order kept.
    const std::vector<SpectrumText>& Texts() const { return m_texts; }

private:
    const CDC& m_dc;
    CRect m_view;
    CRect m_covered;
    int m_blank;
    std::vector<SpectrumText> m_texts;
};

// Whether two boxes share a pixel.
bool BoxesOverlap(const CRect& a, const CRect& b);
