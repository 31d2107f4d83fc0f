#pragma once

#include <string>
#include <string_view>

namespace kx {

/// Application-wide requests: open a web page, quit.
class Application {
 public:
  /// Opens an http or https address in the browser; anything else logs one error line
  /// and is refused. Without a window nothing is launched. True when accepted.
  static bool OpenUrl(std::string_view url);
  /// The last address accepted by OpenUrl ("" if none).
  static const std::string& LastOpenedUrl();
  /// Ends the application after this frame.
  static void Quit();
};

}  // namespace kx
