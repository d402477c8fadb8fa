#pragma once

#include <memory>
#include <string>

#include "features/schedule/timer_date.h"
#include "recording/output/arg_output.h"

namespace pugi {
class xml_node;
}

namespace mivo {

/// A record that is kept in XML.
class IXmlObject {
public:
    virtual ~IXmlObject() = default;
    /// Appends the record's element to `parent`.
    virtual bool WriteXml(pugi::xml_node parent) const = 0;
    virtual bool ReadXml(pugi::xml_node element) = 0;
};

/// One scheduled recording.
class CTimertaskInfo : public IXmlObject {
public:
    static constexpr wchar_t kWaiting[] = L"等待";
    static constexpr wchar_t kRunning[] = L"执行中...";

    bool WriteXml(pugi::xml_node parent) const override;
    bool ReadXml(pugi::xml_node element) override;

    void CloseSemaphore() { semaphore.reset(); }

    /// Released when the task's recording has ended. All copies of a scheduled task share it, and no other task does.
    std::shared_ptr<os::Semaphore> semaphore;
    std::wstring state = kWaiting;
    std::wstring name;
    CTimerDate date;
    /// Its source, format, quality, rate, channels and effects count. The rest comes from the main window's.
    CArgOutput parameters;
};

} // namespace mivo
