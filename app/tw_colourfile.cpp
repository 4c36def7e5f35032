/*
 * Reads and writes the row colours through a TwConfigFile opened on a single path. Keys are built
 * per category for the CPU and GPU colours, plus one key for the no-new-work colour. Writing
 * stores HTML syntax, while reading accepts any text wxColour::Set parses.
 */
#include "app/tw_colourfile.h"

#include "core/tw_configfile.h"

namespace {

constexpr const char* kNoNewWorkKey = "/Colours/nonewwork";

// A configuration object over the colour file alone: no global file. A
// rewrite keeps the file's mode: it holds no secret.
TwConfigFile OpenColourFile(const wxString& path) {
    return TwConfigFile(path, wxCONFIG_USE_LOCAL_FILE, TwConfigFile::Access::Kept);
}

// Category 3 gives "/Colours/cpu_3".
wxString CpuKey(int category) {
    return wxString::Format("/Colours/cpu_%d", category);
}

wxString GpuKey(int category) {
    return wxString::Format("/Colours/gpu_%d", category);
}

void ReadColour(const TwConfigFile& file, const wxString& key, wxColour& colour) {
    const wxString text = file.Read(key, wxEmptyString);
    wxColour parsed;
    // An empty or unparsable value leaves the colour unchanged.
    if (!text.empty() && parsed.Set(text)) {
        colour = parsed;
    }
}

}  // namespace

bool TwExportColours(const wxString& path, const TwSettings& settings) {
    TwConfigFile file = OpenColourFile(path);
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        file.Write(CpuKey(i), settings.cpu_colours[i].GetAsString(wxC2S_HTML_SYNTAX));
        file.Write(GpuKey(i), settings.gpu_colours[i].GetAsString(wxC2S_HTML_SYNTAX));
    }
    file.Write(kNoNewWorkKey, settings.colour_nonewwork.GetAsString(wxC2S_HTML_SYNTAX));
    // The writes are only buffered until Flush, and Flush's result becomes the function's result.
    return file.Flush();
}

void TwImportColours(const wxString& path, TwSettings& settings) {
    // Only the colours are touched; every other field of `settings` is left alone.
    const TwConfigFile file = OpenColourFile(path);
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        ReadColour(file, CpuKey(i), settings.cpu_colours[i]);
        ReadColour(file, GpuKey(i), settings.gpu_colours[i]);
    }
    ReadColour(file, kNoNewWorkKey, settings.colour_nonewwork);
}
