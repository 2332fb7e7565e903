#pragma once
// SIGINT, SIGTERM and SIGHUP (Ctrl+C in the terminal, a logout, a service
// manager) end the window's run the way its exit button does, so that the
// program ends normally: a recording is written out and synced first.
#include <QObject>

#include <functional>

class QSocketNotifier;

class CQuitOnSignals : public QObject {
public:
    // Calls quit from the event loop when one of the signals arrives; the
    // signals' earlier handling is restored when this is destroyed.
    explicit CQuitOnSignals(std::function<void()> quit);
    ~CQuitOnSignals() override;
    CQuitOnSignals(const CQuitOnSignals&) = delete;
    CQuitOnSignals& operator=(const CQuitOnSignals&) = delete;

    // False when the signals could not be caught (they then end the program
    // as before).
    bool IsActive() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};
