// The commands of lyrovia-mixer. Each writes what it found to out, problems to err, and gives false when
// the library refused.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lyrovia::mixertool {

struct Selection {
    int output = 0;  // device numbers the commands select before they act
    int input = 0;
    bool outputSelected = false;
    bool inputSelected = false;
};

bool listDevices(std::ostream& out);
bool listLines(std::ostream& out);
bool listSources(Selection& sel, std::ostream& out, std::ostream& err);
bool getControl(Selection& sel, const std::string& name, std::ostream& out, std::ostream& err);
bool setControl(Selection& sel, const std::string& name, const std::string& value, std::ostream& out,
                std::ostream& err);
bool selectSource(Selection& sel, const std::string& which, std::ostream& out, std::ostream& err);
// The names get and set understand, for the usage text.
std::vector<std::string> controlNames();

}  // namespace lyrovia::mixertool
