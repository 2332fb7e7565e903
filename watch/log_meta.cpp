#include "watch/log_meta.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteLogMeta(const std::string& dir, const LogMeta& meta, std::string* error) {
    nlohmann::ordered_json object;
    object["format"] = "rtl_power csv";
    object["files"] = "vantor-YYYYMMDD-HH.csv" + std::string(meta.compress ? ".gz" : "");
    object["source"] = meta.source;
    object["span_khz"] = meta.spanKHz ? nlohmann::ordered_json(*meta.spanKHz) : nullptr;
    object["center_frequency_hz"] =
        meta.centreHz ? nlohmann::ordered_json(*meta.centreHz) : nullptr;
    object["interval_s"] = meta.intervalSeconds;
    object["interval_mode"] = meta.mode;
    object["rotate"] = meta.rotation;
    object["compress"] = meta.compress;
    object["time_zone"] = meta.localTime ? "local" : "UTC";
    object["frame_times"] = meta.timing;
    const std::string text = object.dump(2) + "\n";
    const std::string path = dir + "/log.json";
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        *error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool wrote = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int code = errno;
    if (std::fclose(file) != 0 || !wrote) {
        *error = "cannot write " + temporary + ": " + std::strerror(wrote ? errno : code);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
