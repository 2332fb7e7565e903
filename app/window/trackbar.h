#pragma once
// A horizontal slider whose keys move it the way the classic trackbar's do:
// Left, Up and Page Up towards the minimum, Right, Down and Page Down towards
// the maximum, Home and End to the ends. The single step is the trackbar's
// line size, the page step its page size.
#include <QSlider>

class CTrackbar : public QSlider {
public:
    explicit CTrackbar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
