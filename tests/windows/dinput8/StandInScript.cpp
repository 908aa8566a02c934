#include "StandInScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct NamedResult {
    std::uint32_t result;
    const char* name;
};

// The answers a script may give, by the SDK's names; the log names answers the same way.
const NamedResult kResults[] = {
    {0x00000000u, "DI_OK"},
    {0x00000001u, "S_FALSE"},
    {0x80004001u, "DIERR_UNSUPPORTED"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004005u, "E_FAIL"},
    {0x80070005u, "E_ACCESSDENIED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070057u, "DIERR_INVALIDPARAM"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x80040154u, "DIERR_DEVICENOTREG"},
    {0x80040209u, "DIERR_UNPLUGGED"},
    {0x800700AAu, "DIERR_ACQUIRED"},
};

bool parseResult(const std::string& text, HRESULT& result) {
    for (const NamedResult& named : kResults)
        if (text == named.name) {
            result = static_cast<HRESULT>(named.result);
            return true;
        }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0')
        return false;
    result = static_cast<HRESULT>(static_cast<std::uint32_t>(value));
    return true;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

DIPROPCAL fullRange() {
    DIPROPCAL calibration{};
    calibration.diph.dwSize = sizeof(DIPROPCAL);
    calibration.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    calibration.lMin = 0;
    calibration.lCenter = 32767;
    calibration.lMax = 65535;
    return calibration;
}

} // namespace

StandInScript& StandInScript::Get() {
    static StandInScript script;
    return script;
}

StandInScript::StandInScript()
    : m_scriptPath(environment("BRENVIK_DINPUT_SCRIPT")),
      m_logPath(environment("BRENVIK_DINPUT_LOG")) {
    std::lock_guard<std::mutex> guard(m_lock);
    refresh();
}

void StandInScript::refresh() {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (m_scriptPath.empty() ||
        !GetFileAttributesExA(m_scriptPath.c_str(), GetFileExInfoStandard, &attributes))
        return;
    const ULONGLONG size =
        (static_cast<ULONGLONG>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    if (size == m_readSize && CompareFileTime(&attributes.ftLastWriteTime, &m_readAt) == 0)
        return;
    const bool first = m_readSize == ~0ull;
    m_readAt = attributes.ftLastWriteTime;
    m_readSize = size;
    read(first);
}

void StandInScript::read(bool first) {
    std::ifstream file(m_scriptPath);
    m_refusals.clear();
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "controller" && first) {
            std::string vidPid;
            words >> vidPid;
            std::string name;
            std::getline(words >> std::ws, name);
            Controller controller;
            controller.vidPid = static_cast<DWORD>(std::strtoul(vidPid.c_str(), nullptr, 16));
            controller.name.assign(name.begin(), name.end());
            controller.calibration.fill(fullRange());
            m_controllers.push_back(controller);
        } else if (keyword == "calibration" && first) {
            std::size_t index = 0;
            int axis = 0;
            DIPROPCAL calibration = fullRange();
            if (words >> index >> axis >> calibration.lMin >> calibration.lCenter >>
                    calibration.lMax &&
                index < m_controllers.size() && axis >= 0 && axis < static_cast<int>(kAxes))
                m_controllers[index].calibration.at(static_cast<std::size_t>(axis)) = calibration;
        } else if (keyword == "axes") {
            std::size_t index = 0;
            std::array<LONG, kAxes> raw{};
            if (words >> index >> raw[0] >> raw[1] >> raw[2] && index < m_controllers.size())
                m_controllers[index].raw = raw;
        } else if (keyword == "refuse") {
            std::string controller;
            std::string call;
            std::string answer;
            std::string once;
            words >> controller >> call >> answer >> once;
            ScriptedRefusal refusal{kDirectInput, call, E_FAIL, once == "once"};
            if (controller != "*")
                refusal.controller = std::atoi(controller.c_str());
            if (parseResult(answer, refusal.result))
                m_refusals.push_back(refusal);
        }
    }
}

HRESULT StandInScript::Refusal(const std::string& call, int controller) {
    std::lock_guard<std::mutex> guard(m_lock);
    refresh();
    for (auto it = m_refusals.begin(); it != m_refusals.end(); ++it) {
        if (it->call != call || it->controller != controller)
            continue;
        const HRESULT result = it->result;
        if (it->once)
            m_refusals.erase(it);
        return result;
    }
    return DI_OK;
}

void StandInScript::Log(int controller, const std::string& call, HRESULT result) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_logPath.empty())
        return;
    // Opened for each line, so that the log is whole on disk whenever the check reads it; lines
    // end as the shell reading them expects.
    if (FILE* log = std::fopen(m_logPath.c_str(), "ab")) {
        const std::string who = controller == kDirectInput ? "*" : std::to_string(controller);
        std::fprintf(log, "%s %s = %s\n", who.c_str(), call.c_str(), ResultName(result).c_str());
        std::fclose(log);
    }
}

std::size_t StandInScript::ControllerCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.size();
}

StandInScript::Controller StandInScript::ControllerAt(int controller) {
    std::lock_guard<std::mutex> guard(m_lock);
    refresh();
    return m_controllers.at(static_cast<std::size_t>(controller));
}

void StandInScript::StoreCalibration(int controller, int axis, const DIPROPCAL& calibration) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller))
        .calibration.at(static_cast<std::size_t>(axis)) = calibration;
}

void StandInScript::StoreMode(int controller, int axis, DWORD mode) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).mode.at(static_cast<std::size_t>(axis)) =
        mode;
}

std::string StandInScript::ResultName(HRESULT result) {
    const auto value = static_cast<std::uint32_t>(result);
    for (const NamedResult& named : kResults)
        if (named.result == value)
            return named.name;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "0x%08X", static_cast<unsigned>(value));
    return digits;
}
