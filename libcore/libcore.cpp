#include "libcore.h"

#include <curl/curl.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr long kConnectTimeoutSeconds = 3;
constexpr long kTotalTimeoutSeconds = 5;
constexpr size_t kMaxAnswerBytes = size_t{64} * 1024;

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the bytes there are not one.
size_t utf8SequenceLength(const unsigned char *p) {
    const unsigned char c = p[0];
    auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c < 0x80) {
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        return continuation(p[1]) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return p[1] >= low && p[1] <= high && continuation(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= low && p[1] <= high && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// vCard values: a backslash, comma or semicolon is escaped and a line break becomes
// "\n", so no field can start a line or a property of its own. Bytes that are not
// UTF-8 become U+FFFD, so the card is always valid UTF-8 and folds cleanly.
std::string escapeValue(const char *text) {
    std::string out;
    if (!text) {
        return out;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const size_t length = utf8SequenceLength(p);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++p;
            continue;
        }
        if (length > 1) {
            out.append(reinterpret_cast<const char *>(p), length);
            p += length;
            continue;
        }
        switch (*p) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\r':
                if (p[1] == '\n') {
                    ++p;
                }
                out += "\\n";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += char(*p);
        }
        ++p;
    }
    return out;
}

// Content lines longer than 75 octets are folded (CRLF and a space), never inside a
// UTF-8 sequence.
void appendLine(std::string &card, const std::string &line) {
    size_t start = 0;
    bool first = true;
    while (start < line.size()) {
        const size_t room = first ? 75 : 74;
        size_t end = std::min(line.size(), start + room);
        while (end < line.size() && end > start &&
               (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        if (end == start) {
            // Only continuation bytes ahead: cannot happen with escaped values, but a
            // fold must always move on.
            end = std::min(line.size(), start + room);
        }
        if (!first) {
            card += ' ';
        }
        card.append(line, start, end - start);
        card += "\r\n";
        start = end;
        first = false;
    }
    if (line.empty()) {
        card += "\r\n";
    }
}

// The texts a thread's calls return, one per function (a returned text stays valid until
// the same function is called again on the same thread).
enum class Buffer { Vcard, Ping, VersionLessThan, Count };

// This thread's buffer for function. The thread keeps plain pointers only: MinGW frees a
// thread's thread-local storage before it runs the destructors of the objects in it, so a
// thread_local std::string corrupts the heap when its thread ends (a pool thread that
// asked the update feed, say). The buffers are the library's, freed when it is unloaded;
// a thread that ends leaves its few behind until then.
std::string &threadBuffer(Buffer function) {
    thread_local std::string *mine[std::size_t(Buffer::Count)] = {};
    std::string *&slot = mine[std::size_t(function)];
    if (!slot) {
        static std::mutex lock;
        static std::vector<std::unique_ptr<std::string>> all;
        const std::lock_guard<std::mutex> guard(lock);
        all.push_back(std::make_unique<std::string>());
        slot = all.back().get();
    }
    return *slot;
}

TCoreResult result(int32_t code, std::string text, std::string &buffer) {
    buffer = std::move(text);
    return TCoreResult{code, buffer.c_str()};
}

// The folder of this library's own file, wherever the program that loaded it lies.
std::filesystem::path libraryDirectory() {
#if defined(_WIN32)
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&Ping), &module)) {
        return {};
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // a long path: try again with more room
    }
    return std::filesystem::path(path).parent_path();
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&Ping), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return std::filesystem::path(info.dli_fname).parent_path();
#endif
}

std::string trim(const std::string &s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

std::string feedAddress() {
    if (const char *env = std::getenv("LIBCORE_UPDATE_URL"); env && *env) {
        return env;
    }
    std::ifstream ini(libraryDirectory() / "libcore.ini");
    std::string line;
    while (std::getline(ini, line)) {
        line = trim(line);
        if (line.rfind("update_url=", 0) == 0) {
            return trim(line.substr(11));
        }
    }
    return {};
}

struct Download {
    std::string body;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *user) {
    auto *download = static_cast<Download *>(user);
    const size_t bytes = size * count;
    if (download->body.size() + bytes > kMaxAnswerBytes) {
        download->tooLarge = true;
        return 0;  // stops the transfer
    }
    download->body.append(data, bytes);
    return bytes;
}

bool parseVersion(const char *text, std::vector<unsigned long> &parts) {
    if (!text || !*text) {
        return false;
    }
    std::string part;
    const std::string s = text;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '.') {
            if (part.empty() || part.size() > 9) {
                return false;
            }
            parts.push_back(std::stoul(part));
            part.clear();
        } else if (s[i] >= '0' && s[i] <= '9') {
            part += s[i];
        } else {
            return false;
        }
    }
    return true;
}

// Called inside a catch handler at an entry point: writes what was caught to standard
// error, where a support person finds it, and never throws itself.
void logUnexpected(const char *function) noexcept {
    try {
        throw;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "libcore %s: unexpected failure: %s\n", function, e.what());
    } catch (...) {
        std::fprintf(stderr, "libcore %s: unexpected failure\n", function);
    }
}

TCoreResult unexpected(const char *function) noexcept {
    logUnexpected(function);
    return TCoreResult{9, "unexpected failure"};
}

}  // namespace

extern "C" const char *MakeVcard(const char *shortName, const char *phone, const char *email) try {
    std::string &card = threadBuffer(Buffer::Vcard);
    card.clear();
    const std::string name = escapeValue(shortName);
    appendLine(card, "BEGIN:VCARD");
    appendLine(card, "VERSION:3.0");
    appendLine(card, "N:" + name + ";;;;");
    appendLine(card, "FN:" + name);
    appendLine(card, "ORG:" + name);
    if (phone && *phone) {
        appendLine(card, "TEL;TYPE=CELL:" + escapeValue(phone));
    }
    if (email && *email) {
        appendLine(card, "EMAIL;TYPE=INTERNET:" + escapeValue(email));
    }
    appendLine(card, "END:VCARD");
    return card.c_str();
} catch (...) {
    // Nothing may cross the C boundary, and the signature has no code to fail with:
    // the failure is written to the log and the card is empty.
    logUnexpected("MakeVcard");
    return "";
}

extern "C" TCoreResult Ping(void) try {
    std::string &buffer = threadBuffer(Buffer::Ping);
    const std::string url = feedAddress();
    if (url.empty()) {
        return result(1, "no update feed configured", buffer);
    }
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl) {
        return result(2, "curl could not start", buffer);
    }
    Download download;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "lanting-update-check/" LANTING_VERSION);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (download.tooLarge) {
        return result(3, "answer too large", buffer);
    }
    if (rc != CURLE_OK) {
        return result(4, curl_easy_strerror(rc), buffer);
    }
    if (status != 200) {
        return result(5, "HTTP status " + std::to_string(status), buffer);
    }
    return result(0, download.body, buffer);
} catch (...) {
    return unexpected("Ping");
}

extern "C" TCoreResult VersionLessThan(const char *current, const char *latest) try {
    std::string &buffer = threadBuffer(Buffer::VersionLessThan);
    std::vector<unsigned long> a;
    std::vector<unsigned long> b;
    if (!parseVersion(current, a) || !parseVersion(latest, b)) {
        return result(1, "not a version", buffer);
    }
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return result(0, a < b ? "true" : "false", buffer);
} catch (...) {
    return unexpected("VersionLessThan");
}
