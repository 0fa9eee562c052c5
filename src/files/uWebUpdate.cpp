/*
 * Fetches a version text and a package over HTTP with libcurl, and asks the user whether to
 * download a newer version. HttpGet gathers a whole body in memory through TakeBody and returns
 * it, or an error text; GetWebVersion and DownloadFile build on it with different limits.
 * ReportWebVersion takes the version and error text that GetWebVersion left. Apart from the
 * one-time library set-up these functions share no state, so the caller carries results from step
 * to step.
 */
#include "files/uWebUpdate.h"

#include "files/uFiles.h"
#include "files/uProjectVersion.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <curl/curl.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace {

struct TTransfer {
    std::string Body;
    std::size_t MaxBytes = 0;
    bool TooLarge = false;
};

std::size_t TakeBody(char* Data, std::size_t Size, std::size_t Count, void* User) {
    auto& Transfer = *static_cast<TTransfer*>(User);
    const std::size_t Bytes = Size * Count;
    // Body never grows beyond MaxBytes, so the subtraction cannot wrap, as a sum might. With 1024
    // allowed and 1000 held, 24 more bytes are taken and 25 are refused.
    if (Bytes > Transfer.MaxBytes - Transfer.Body.size()) {
        Transfer.TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    Transfer.Body.append(Data, Bytes);
    return Bytes;
}

void InitCurlOnce() {
    // The library's global set-up is not safe to run on two threads at once.
    static std::once_flag Once;
    std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::u16string TooLargeText(std::size_t MaxBytes) {
    return u"The answer is larger than " + UTF8ToText(std::to_string(MaxBytes)) + u" bytes";
}

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

} // namespace

THttpLimits VersionLimits() {
    return {};
}

THttpLimits PackageLimits() {
    THttpLimits Limits;
    Limits.TotalTimeout = std::chrono::minutes(10);
    Limits.MaxBytes = std::size_t(256) << 20;
    return Limits;
}

THttpReply HttpGet(const std::u16string& Address, const THttpLimits& Limits) {
    InitCurlOnce();
    THttpReply Reply;
    std::unique_ptr<CURL, void (*)(CURL*)> Curl(curl_easy_init(), curl_easy_cleanup);
    if (!Curl) {
        Reply.Error = u"The web client could not be started";
        return Reply;
    }
    CURL* C = Curl.get();
    TTransfer Transfer;
    Transfer.MaxBytes = Limits.MaxBytes;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    const std::string Url = TextToUTF8(Address);
    curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
    // Only web addresses: a configured name never reaches files or other services.
    curl_easy_setopt(C, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(C, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(C, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(C, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(C, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(C, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs by signal would reach other threads of the program.
    curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(C, CURLOPT_CONNECTTIMEOUT_MS, long(Limits.ConnectTimeout.count()));
    curl_easy_setopt(C, CURLOPT_TIMEOUT_MS, long(Limits.TotalTimeout.count()));
    // Refuses a body whose announced length is too large; TakeBody also counts the bytes, since a
    // server need not announce a length.
    curl_easy_setopt(C, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Limits.MaxBytes));
    curl_easy_setopt(C, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(C, CURLOPT_WRITEDATA, &Transfer);
    curl_easy_setopt(C, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(C, CURLOPT_USERAGENT, "Daylark");
    const CURLcode Code = curl_easy_perform(C);
    // Comes before the general check because a refusal by TakeBody ends as a plain write error,
    // whose text would not mention the size.
    if (Transfer.TooLarge || Code == CURLE_FILESIZE_EXCEEDED) {
        Reply.Error = TooLargeText(Limits.MaxBytes);
        return Reply;
    }
    if (Code != CURLE_OK) {
        // The buffer starts zeroed, so an empty first byte means that the library left no detail
        // and its general text for the code is used.
        Reply.Error = UTF8ToText(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(Code));
        return Reply;
    }
    long Status = 0;
    curl_easy_getinfo(C, CURLINFO_RESPONSE_CODE, &Status);
    // To the library a 404 is a successful transfer; without this test its error page would be
    // taken for a version or a package.
    if (Status >= 400) {
        Reply.Error = u"The server answered with the status " + UTF8ToText(std::to_string(Status));
        return Reply;
    }
    Reply.Ok = true;
    Reply.Body = std::move(Transfer.Body);
    return Reply;
}

bool GetWebVersion(const std::u16string& BaseAddress, std::u16string& Version,
                   std::u16string& ErrorText, const THttpLimits& Limits) {
    Version = u"?";
    ErrorText.clear();
    THttpReply Reply = HttpGet(BaseAddress + u"version.txt", Limits);
    if (!Reply.Ok) {
        ErrorText = Reply.Error;
        return false;
    }
    std::string_view Body = Reply.Body;
    // The byte order mark goes first, as IsBlank does not know it and the trimming would stop
    // there.
    if (Body.starts_with("\xEF\xBB\xBF")) Body.remove_prefix(3);
    // The file ends with a line end as text files do; it is not part of the version.
    while (!Body.empty() && IsBlank(Body.front()))
        Body.remove_prefix(1);
    while (!Body.empty() && IsBlank(Body.back()))
        Body.remove_suffix(1);
    Version = UTF8ToText(Body);
    return true;
}

bool DownloadFile(const std::u16string& Address, const std::u16string& FileName,
                  std::u16string& ErrorText, const THttpLimits& Limits) {
    ErrorText.clear();
    THttpReply Reply = HttpGet(Address, Limits);
    if (!Reply.Ok) {
        ErrorText = Reply.Error;
        return false;
    }
    // The body goes to a new file of its own beside the target, made by the user only, and
    // takes the target's name only when it is complete on the disk.
    const std::string Target = SystemName(FileName);
    // /tmp/a.zip gives /tmp/.a.zip.XXXXXX. Without a slash, rfind returns npos and Slash + 1 wraps
    // to 0, so the directory part is empty and the whole name is kept.
    const std::size_t Slash = Target.rfind('/');
    std::string Temp = Target.substr(0, Slash + 1) + "." + Target.substr(Slash + 1) + ".XXXXXX";
    const int Handle = mkostemp(Temp.data(), O_CLOEXEC);
    int Error = Handle < 0 ? errno : 0;
    if (Handle >= 0) {
        std::string_view Rest = Reply.Body;
        while (Error == 0 && !Rest.empty()) {
            const ssize_t Written = write(Handle, Rest.data(), Rest.size());
            if (Written < 0 && errno == EINTR) continue;
            // A short write only shortens Rest and the loop goes on; a write of nothing becomes
            // EIO, or the loop might never end.
            if (Written <= 0)
                Error = Written < 0 ? errno : EIO;
            else
                Rest.remove_prefix(std::size_t(Written));
        }
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (Error == 0 && fsync(Handle) != 0) Error = errno;
        // Closes even after a failure, and keeps the first error.
        if (close(Handle) != 0 && Error == 0) Error = errno;
        if (Error == 0 && rename(Temp.c_str(), Target.c_str()) != 0) Error = errno;
        if (Error != 0) unlink(Temp.c_str());
    }
    if (Error != 0) {
        ErrorText = ErrorCodeToStr(std::uint32_t(Error)) + u": " + FileName;
        return false;
    }
    return true;
}

std::u16string PackageAddress(const std::u16string& BaseAddress,
                              const std::u16string& InternalName) {
    return BaseAddress + InternalName + u".zip";
}

bool ReportWebVersion(bool Verbose, const std::u16string& BaseAddress, const std::u16string& Web,
                      const std::u16string& ErrorText, const std::u16string& Local) {
    if (!ErrorText.empty() || Web == u"?") {
        Warning(u"%1, can not receive project version from %2!",
                {ErrorText, BaseAddress + u"version.txt"});
        return false;
    }
    // Web comes first, so -1 means that the web version is the older one.
    switch (CompareVersion(Web, Local)) {
    case -1:
        Warning(u"You are using newer version " + Local + u" that version " + Web +
                u" on the web!");
        return false;
    case 1:
        return Confirmation(u"New version " + Web + u" is available. Your version is " + Local +
                                u". Do you want to download it?",
                            DlgButtons({mbYes, mbNo})) == mbYes;
    default:
        if (Verbose) Information(u"You are using the latest version " + Local + u".");
        return false;
    }
}

bool UpdateCheckDue(TDateTime LastUpdate, TDateTime Now, int PeriodDays) {
    // With a period of 7, exactly 7 days are not yet due and 7.5 are.
    return Now - LastUpdate > PeriodDays;
}
