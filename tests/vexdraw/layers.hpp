// A listing whose pixels have known owners, for what --which reports: a
// filled polygon (line 2) crossed by a later line (line 4), and an outline
// (line 6) flood-filled inside (line 7).
#pragma once

#include <string>

namespace vex::test {

inline const std::string kLayers =
    "RIP.FILL.STYLE (1,2)\r\n"
    "RIP.FILLED.POLYGON (3,10,10,200,10,10,200)\r\n"
    "RIP.COLOR (14)\r\n"
    "RIP.LINE (10,50,300,50)\r\n"
    "RIP.COLOR (15)\r\n"
    "RIP.RECTANGLE (300,100,400,200)\r\n"
    "RIP.FILL (350,150,15)\r\n";

}  // namespace vex::test
