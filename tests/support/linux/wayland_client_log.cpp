#include "support/linux/wayland_client_log.h"

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace tarsel::test {
namespace {

// One message: "[ 1234.567]  -> wl_surface@23.commit()" (a request) or "[ 1234.567] wl_pointer@12.leave(30, nil)"
// (an event).
const std::regex kMessage(R"(^\[[^\]]*\]\s+(?:-> )?([A-Za-z0-9_]+)@([0-9]+)\.([A-Za-z0-9_]+)\((.*)\)\s*$)");

// The arguments of a message, split at the commas between them (a string may hold commas of its own).
std::vector<std::string> Arguments(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(current);
      current.clear();
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      continue;
    }
    current += c;
  }
  if (!text.empty()) out.push_back(current);
  return out;
}

// The number of "wl_surface@23", "new id xdg_surface@36"; -1 for "nil" or anything else.
long ObjectNumber(const std::string& argument) {
  const size_t at = argument.rfind('@');
  if (at == std::string::npos) return -1;
  try {
    return std::stol(argument.substr(at + 1));
  } catch (...) {
    return -1;
  }
}

double Number(const std::string& argument) {
  try {
    return std::stod(argument);
  } catch (...) {
    return 0;
  }
}

std::string Unquoted(const std::string& argument) {
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
    return argument.substr(1, argument.size() - 2);
  return argument;
}

struct Surface {
  ReportedWindow window;
  int geometry_x = 0;
  int geometry_y = 0;
};

}  // namespace

WaylandClientLog::WaylandClientLog(const std::string& text) {
  std::map<long, long> surface_of_xdg_surface;
  std::map<long, long> surface_of_toplevel;
  std::map<long, Surface> surfaces;  // by wl_surface number, for the surfaces that have a window's role
  long pointer_surface = -1;
  double pointer_x = 0, pointer_y = 0;
  long keyboard_surface = -1;

  std::istringstream lines(text);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    // Most lines are drawing (buffers, damage, regions): only these few kinds are read.
    if (line.empty() || line[0] != '[') continue;
    if (line.find("xdg_") == std::string::npos && line.find("wl_pointer@") == std::string::npos &&
        line.find("wl_keyboard@") == std::string::npos)
      continue;
    if (!std::regex_match(line, m, kMessage)) continue;
    const std::string interface = m[1];
    const long object = std::stol(m[2]);
    const std::string message = m[3];
    const std::vector<std::string> args = Arguments(m[4]);

    if (interface == "xdg_wm_base" && message == "get_xdg_surface" && args.size() == 2) {
      // A new role for the surface: whatever it was before, it is now this window.
      const long surface = ObjectNumber(args[1]);
      surface_of_xdg_surface[ObjectNumber(args[0])] = surface;
      surfaces[surface] = Surface{};
    } else if (interface == "xdg_surface" && surface_of_xdg_surface.count(object)) {
      const long surface = surface_of_xdg_surface[object];
      if (message == "get_toplevel" && !args.empty()) {
        surface_of_toplevel[ObjectNumber(args[0])] = surface;
      } else if (message == "get_popup") {
        surfaces[surface].window.menu = true;
      } else if (message == "set_window_geometry" && args.size() == 4) {
        Surface& s = surfaces[surface];
        s.geometry_x = static_cast<int>(Number(args[0]));
        s.geometry_y = static_cast<int>(Number(args[1]));
        s.window.width = static_cast<int>(Number(args[2]));
        s.window.height = static_cast<int>(Number(args[3]));
      }
    } else if (interface == "xdg_toplevel" && message == "set_title" && args.size() == 1 &&
               surface_of_toplevel.count(object)) {
      surfaces[surface_of_toplevel[object]].window.title = Unquoted(args[0]);
    } else if (interface == "wl_pointer") {
      if (message == "enter" && args.size() == 4) {
        ++pointer_events_;
        pointer_surface = ObjectNumber(args[1]);
        pointer_x = Number(args[2]);
        pointer_y = Number(args[3]);
      } else if (message == "motion" && args.size() == 3) {
        ++pointer_events_;
        last_pointer_time_ = static_cast<uint32_t>(Number(args[0]));
        pointer_x = Number(args[1]);
        pointer_y = Number(args[2]);
      } else if (message == "button" && args.size() == 4) {
        // (serial, time, button, state): state 1 is a press.
        last_pointer_time_ = static_cast<uint32_t>(Number(args[1]));
        if (args[3] == "1") last_press_time_ = last_pointer_time_;
      } else if (message == "leave") {
        ++pointer_events_;
        pointer_surface = -1;
      }
    } else if (interface == "wl_keyboard") {
      if (message == "enter" && args.size() >= 2) {
        keyboard_surface = ObjectNumber(args[1]);
      } else if (message == "leave") {
        keyboard_surface = -1;
      }
    }
  }

  if (const auto s = surfaces.find(pointer_surface); s != surfaces.end()) {
    pointer_ = ReportedPointer{s->second.window, static_cast<int>(std::floor(pointer_x)) - s->second.geometry_x,
                               static_cast<int>(std::floor(pointer_y)) - s->second.geometry_y};
  }
  if (const auto s = surfaces.find(keyboard_surface); s != surfaces.end()) keyboard_ = s->second.window;
}

}  // namespace tarsel::test
