// The window's construction, controls and initial state, its keys and the
// about box.
#include "app/vantordlg.h"

#include "app/aboutdlg.h"
#include "app/appicon.h"
#include "app/dialogunits.h"
#include "app/labelfit.h"
#include "app/strings.h"
#include "app/trackbar.h"
#include "link/tick.h"

#include <QAction>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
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

CVantorDlg::CVantorDlg(QWidget* parent) : QDialog(parent) {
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
    SetUpDevice();
    CreateKeepKeys();
    m_timer.setInterval(TICK_INTERVAL_MS);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_receiver.SetFrameHandler([this](const SampleBlock& block, int) { OnFrame(block); });
    OnInitDialog();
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

    connect(m_buttonExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttonConnect, &QPushButton::clicked, this, [this] { OnBnClickedConnect(); });
    connect(m_sliderColor, &QSlider::valueChanged, this, [this] { OnHScroll(); });

    m_aboutAction = new QAction(UiText(TEXT_ABOUT_ITEM), this);
    m_aboutAction->setShortcut(QKeySequence(Qt::Key_F1));
    m_aboutAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_aboutAction);
    connect(m_aboutAction, &QAction::triggered, this, [this] { OnAbout(); });
    // The window has no menu to show the key in, and the COM box is where
    // the user starts; its tooltip ends with the key.
    m_editCom->setToolTip(AboutKeyHint());
}

void CVantorDlg::OnInitDialog() {
    m_scopeGain = SCOPE_GAIN_START;
    m_connected = false;
    m_firstBin = FULL_RANGE.first;
    m_lastBin = FULL_RANGE.last;
    m_plot[SPECTRUM].SetLength(SAMPLES_PER_FRAME);
    m_plot[SCOPE].SetLength(SAMPLES_PER_FRAME);
    m_plot[WATERFALL].SetLength(SAMPLES_PER_FRAME);
    RecreateBacking();
    LayoutPlots(ClientRect());
    m_sliderColor->setRange(COLOR_MIN, COLOR_MAX);
    m_sliderColor->setTickInterval(COLOR_TICK);
    m_sliderColor->setPageStep(COLOR_PAGE);
    m_sliderColor->setSingleStep(COLOR_LINE);
    m_editCom->setText(QString::fromUtf8(TEXT_COM_DEFAULT));
}

void CVantorDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // Enter presses the push button that has the focus, and in the COM
        // box, where a port has just been typed, the connect button; with
        // neither focused it ends the run like OK.
        if (focusWidget() == m_editCom)
            m_buttonConnect->click();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString CVantorDlg::AboutKeyHint() const {
    return m_aboutAction->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(": ") +
           UiText(TEXT_ABOUT_CAPTION);
}

void CVantorDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}
