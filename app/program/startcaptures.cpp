#include "app/program/startcaptures.h"

#include "app/window/vantordlg.h"

#include <QFile>
#include <QFileInfo>

bool OpenStartCaptures(const CommandLine& line, StartCaptures* start, std::string* error) {
    if (!line.playPath.empty()) {
        auto playback = std::make_unique<CCapturePlayback>();
        if (!playback->Open(line.playPath, line.speed, line.loop, error))
            return false;
        start->playback = std::move(playback);
        start->playName =
            QFile::encodeName(QFileInfo(QFile::decodeName(line.playPath.c_str())).fileName())
                .toStdString();
    }
    if (!line.recordPath.empty()) {
        if (!CCaptureWriter::MayCreate(line.recordPath, error))
            return false;
        start->recordPath = line.recordPath;
    }
    return true;
}

void ApplyStartCaptures(StartCaptures start, CVantorDlg& dlg) {
    if (!start.recordPath.empty())
        dlg.StartRecording(QFile::decodeName(start.recordPath.c_str()));
    if (start.playback)
        dlg.StartPlayback(std::move(start.playback), QFile::decodeName(start.playName.c_str()));
}
