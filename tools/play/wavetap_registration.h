// Registers the capture effect plug-in from the program's folder for as long as this object lives, so
// the engine can create it by class id. A registration that existed before is left as it was.
#pragma once

#include <string>

class WavetapRegistration {
public:
    WavetapRegistration();
    ~WavetapRegistration();
    WavetapRegistration(const WavetapRegistration&) = delete;
    WavetapRegistration& operator=(const WavetapRegistration&) = delete;

    // Empty when the effect can be created; otherwise why not.
    const std::string& error() const { return error_; }

private:
    void* library_ = nullptr;
    bool registeredHere_ = false;
    std::string error_;
};
