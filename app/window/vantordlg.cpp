// The window's construction and controls, and the window events it hands to
// the canvas: paints, sizes and scales, the mouse.
#include "app/window/vantordlg.h"

#include "app/stream/title.h"
#include "app/strings.h"
#include "app/window/appicon.h"
#include "app/window/dialogunits.h"
#include "app/window/focusshown.h"
#include "app/window/labelfit.h"
#include "app/window/overviewview.h"
#include "app/window/readoutbox.h"
#include "app/window/timesproblemtext.h"
#include "app/window/trackbar.h"
#include "capture/capture_events.h"
#include "plot/labels.h"
#include "plot/plotlayout.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The colour slider: its range is the waterfall's colour offset in dB.
constexpr int COLOR_MIN = -200;
constexpr int COLOR_MAX = 200;
constexpr int COLOR_TICK = 10;
constexpr int COLOR_PAGE = 5;
constexpr int COLOR_LINE = 20;

// room: how far the text may reach before the next control begins.
QLabel* MakeLabel(const char* text, const QRect& box, int room, QWidget* parent) {
    auto* label = new QLabel(UiText(text), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitLabelFont(label, room);
    // Should the text still be wider than its box (the font shrinks only so
    // far), the label grows to it rather than cut it.
    QRect fitted = box;
    fitted.setWidth(std::max(box.width(), label->sizeHint().width()));
    label->setGeometry(fitted);
    // Static text takes no mouse input: moves and clicks over it belong to
    // the window, as over any other bare part of the control strip.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton* MakeButton(const char* text, const QRect& box, QWidget* parent) {
    auto* button = new QPushButton(UiText(text), parent);
    button->setGeometry(box);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CVantorDlg::CVantorDlg(QWidget* parent) : QDialog(parent), m_canvas(*this, m_pipeline) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(TEXT_APP_TITLE));
    setWindowIcon(VantorIcon());
    QFont font;
    font.setFamilies({QStringLiteral("VL PGothic"), QStringLiteral("VL Gothic")});
    font.setPointSize(DIALOG_FONT_POINTS);
    setFont(font);
    // Every paint covers the whole of what it was asked to paint (the views
    // their rectangles, the window's colour the rest): nothing is erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    resize(START_WIDTH, START_HEIGHT);
    CreateControls();
    CreateKeys();
    SetUpPortList();
    SetUpTitle();
    m_stream.SetFrameHandler([this](const Frame& frame) { ShowFrame(frame); });
    m_stream.SetChangeHandler([this] { UpdateTitle(); });
    m_stream.SetFailureHandler([this](const LinkFailure& failure) { ShowOpenFailure(failure); });
    m_stream.SetTimesNoteHandler([this](const CFrameIndex::TimesNote& note) {
        ShowNotice(UiText(note.someKept ? TEXT_TIMES_CUT : TEXT_TIMES_REFUSED)
                       .arg(TimesProblemText(note.problem)));
    });
    m_stream.SetLoopHandler([this](long long startMs) {
        ShowNotice(UiText(TEXT_PLAY_LOOPED).arg(PlayTimeText(startMs)));
    });
    m_canvas.Layout();
    FitSizeLimits();
}

CVantorDlg::~CVantorDlg() = default;

void CVantorDlg::CreateControls() {
    // In resource order, which is also the tab order.
    m_buttonExit = MakeButton(TEXT_EXIT, DluRect(122, 5, 36, 14), this);
    m_editCom = new QLineEdit(this);
    m_editCom->setGeometry(DluRect(32, 5, 30, 13));
    QLabel* comLabel =
        MakeLabel(TEXT_COM_LABEL, DluRect(11, 9, 17, 9), DluToPixelsX(32) - DluToPixelsX(11), this);
    m_buttonConnect = MakeButton(TEXT_CONNECT, DluRect(73, 5, 36, 14), this);
    m_editFreq = new CReadoutBox(this);
    m_editFreq->setGeometry(DluRect(170, 5, 56, 14));
    m_editFreq->FitFontTo(CReadoutBox::WidestReadouts());
    m_sliderColor = new CTrackbar(this);
    m_sliderColor->setGeometry(DluRect(249, 5, 55, 16));
    m_sliderColor->setTickPosition(QSlider::NoTicks);
    m_sliderColor->setRange(COLOR_MIN, COLOR_MAX);
    m_sliderColor->setTickInterval(COLOR_TICK);
    m_sliderColor->setPageStep(COLOR_PAGE);
    m_sliderColor->setSingleStep(COLOR_LINE);
    m_editCom->setText(QString::fromUtf8(TEXT_COM_DEFAULT));
    // The names tests and tools find the controls by.
    m_buttonExit->setObjectName(QStringLiteral("exit"));
    m_editCom->setObjectName(QStringLiteral("com"));
    m_buttonConnect->setObjectName(QStringLiteral("connect"));
    m_editFreq->setObjectName(QStringLiteral("frequency"));
    m_sliderColor->setObjectName(QStringLiteral("color"));
    QLabel* colorLabel = MakeLabel(TEXT_COLOR_LABEL, DluRect(235, 9, 17, 11),
                                   DluToPixelsX(249) - DluToPixelsX(235), this);
    colorLabel->setObjectName(QStringLiteral("colorLabel"));

    QWidget* const inResourceOrder[] = {m_buttonExit, m_editCom,     comLabel,  m_buttonConnect,
                                        m_editFreq,   m_sliderColor, colorLabel};
    for (QWidget* control : inResourceOrder) {
        // A child that paints its whole box keeps its own repaints (a new
        // readout text, a button's hover) from repainting the window below
        // it, which would add a waterfall line on every mouse move.
        control->setAutoFillBackground(true);
    }
    // The first control lies on top where boxes overlap.
    for (int i = static_cast<int>(std::size(inResourceOrder)) - 1; i >= 0; --i)
        inResourceOrder[i]->raise();
    // Except the labels: the "Color" box reaches a few pixels over the
    // slider's, and they never repaint by themselves, so they may stay
    // see-through above it rather than hide part of it.
    for (QLabel* label : {comLabel, colorLabel}) {
        label->setAutoFillBackground(false);
        label->raise();
    }

    // The keyboard's focus starts in the COM box, where Enter connects, and
    // a focused control always shows it.
    m_editCom->setFocus();
    new CFocusShown(this);

    connect(m_buttonExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttonConnect, &QPushButton::clicked, this, [this] { Connect(); });
    connect(m_sliderColor, &QSlider::valueChanged, this,
            [this](int value) { m_canvas.SetColorOffset(value); });
}

void CVantorDlg::FitSizeLimits() {
    // The strip's labels lie left of the controls that follow them.
    const QWidget* const controls[] = {m_buttonExit, m_editCom, m_buttonConnect, m_editFreq,
                                       m_sliderColor};
    int controlsRight = 0;
    for (const QWidget* control : controls)
        controlsRight = std::max(controlsRight, control->geometry().right() + 1);
    // The views' figures are device pixels, the window's sizes logical ones:
    // the least logical size whose device pixels (as the canvas counts
    // them, truncated) reach as far, and the largest that stays within.
    const double dpr = devicePixelRatioF();
    const auto covering = [dpr](int device) {
        int logical = static_cast<int>(std::ceil(device / dpr));
        while (static_cast<int>(logical * dpr) < device)
            ++logical;
        return logical;
    };
    const auto within = [dpr](int device) {
        int logical = static_cast<int>(device / dpr);
        while (logical > 0 && static_cast<int>(logical * dpr) > device)
            --logical;
        return logical;
    };
    setMinimumSize(covering(static_cast<int>(std::ceil(controlsRight * dpr))),
                   covering(MinimumViewsHeight(m_canvas.Scale())));
    setMaximumSize(within(MAX_VIEWS_WIDTH), within(MAX_VIEWS_HEIGHT));
}

void CVantorDlg::SetPortMap(PortMap ports) {
    m_stream.SetPortMap(std::move(ports));
}

void CVantorDlg::StartPlayback(std::unique_ptr<CCapturePlayback> playback, const QString& name) {
    m_stream.Play(std::move(playback), name);
    StartEventSearch();
}

void CVantorDlg::StartRecording(std::unique_ptr<CCaptureWriter> writer) {
    m_stream.Recording().Start(std::move(writer));
}

void CVantorDlg::StartRecording(const QString& path) {
    m_stream.Recording().StartOnFirstBytes(path);
    UpdateTitle();
}

void CVantorDlg::Feed(const unsigned char* bytes, int count) {
    m_stream.Feed(bytes, count);
}

void CVantorDlg::ShowFrame(const Frame& frame) {
    const FrameResult& result = m_pipeline.Take(frame);
    if (!m_triggerRules.empty())
        WatchTriggers(result);
    ShowOverviewPosition();
    m_canvas.Show();
    if (m_frameObserver)
        m_frameObserver();
}

void CVantorDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_canvas.Layout();
}

bool CVantorDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Moved to a screen of another scale: the views' device pixels change
    // size without the window's size changing, so lay out afresh.
    if (event->type() == QEvent::ScreenChangeInternal && m_canvas.ScaleChanged()) {
        m_canvas.Layout();
        FitSizeLimits();
    }
    return handled;
}

void CVantorDlg::paintEvent(QPaintEvent* event) {
    m_canvas.Paint(event->region());
}

// Clicks in the scope change its gain, clicks elsewhere zoom the spectrum's
// bin range, moves set the cursor and the frequency readout. With Shift, a
// click outside the scope sets marker A (left) or B (right); a plain right
// click on the strip, beside the controls, opens the menu.
void CVantorDlg::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    if (!left && !right)
        return;
    if ((event->modifiers() & Qt::ShiftModifier) && m_canvas.SetMarker(right, event->position()))
        return;
    const double deviceY = event->position().y() * devicePixelRatioF();
    if (right && deviceY < m_canvas.Plot(CViewCanvas::SPECTRUM).GetRect().top) {
        ShowMenu(event->globalPosition().toPoint());
        return;
    }
    if (left && OverviewClick(event->position()))
        return;
    if (left)
        m_canvas.LeftClick(event->position());
    else
        m_canvas.RightClick(event->position());
}

void CVantorDlg::SetViewOptions(const ViewOptions& options) {
    const bool newCentre = options.centreHz != m_canvas.GetViewOptions().centreHz;
    m_canvas.SetViewOptions(options);
    // Absolute frequencies are longer than offsets: the readout's font
    // shrinks until they fit the box.
    if (newCentre)
        m_editFreq->FitFontTo(CReadoutBox::WidestReadouts(options.centreHz));
}

void CVantorDlg::mouseMoveEvent(QMouseEvent* event) {
    if (const std::optional<double> kHz = m_canvas.Move(event->position()))
        m_editFreq->ShowText(
            QString::fromStdString(FormatReadout(*kHz, m_canvas.GetViewOptions().centreHz)));
    event->accept();
}
