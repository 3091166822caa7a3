#pragma once

#include <string>

// The 14-line example of the file format: device 31000, cycle 60 s, repeat
// off; output 0 starts OFF and changes at 10 s and 20 s, output 1 starts ON
// and changes at 20 s, outputs 2 and 3 stay OFF.
inline const std::string kExampleText =
    "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60000\">\r\n"
    "\t<norepeat/>\r\n"
    "\t<output num=\"0\" state=\"0\">\r\n"
    "\t\t<insert time=\"10000\"/>\r\n"
    "\t\t<insert time=\"20000\"/>\r\n"
    "\t</output>\r\n"
    "\t<output num=\"1\" state=\"1\">\r\n"
    "\t\t<insert time=\"20000\"/>\r\n"
    "\t</output>\r\n"
    "\t<output num=\"2\" state=\"0\">\r\n"
    "\t</output>\r\n"
    "\t<output num=\"3\" state=\"0\">\r\n"
    "\t</output>\r\n"
    "</BrivonSequencer>";
