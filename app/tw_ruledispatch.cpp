#include "app/tw_ruledispatch.h"

#include <wx/cmdline.h>

namespace {

constexpr int kModeNever = 3;
constexpr int kModePreferences = 2;

wxString EscapeMarkup(wxString text) {
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    return text;
}

// A command line that splits into no words (blanks only) has nothing to
// start; the toolkit would refuse it with an assertion at every firing.
wxString ProgramToStart(const wxString& program) {
    return wxCmdLineParser::ConvertStringToArgs(program, wxCMD_LINE_SPLIT_UNIX).empty() ? wxString()
                                                                                        : program;
}

}  // namespace

TwPoller::Job TwRuleJob(int event, double duration, const wxString& project_url,
                        const wxString& task) {
    switch (event) {
        case TwEventSuspendProject:
            return TwProjectOpJob(project_url, "suspend");
        case TwEventResumeProject:
            return TwProjectOpJob(project_url, "resume");
        case TwEventSnooze:
            return TwModeJob(TwModeKind::run, kModeNever, duration);
        case TwEventEndSnooze:
            return TwModeJob(TwModeKind::run, kModePreferences, 0);
        case TwEventSnoozeGpu:
            return TwModeJob(TwModeKind::gpu, kModeNever, duration);
        case TwEventEndSnoozeGpu:
            return TwModeJob(TwModeKind::gpu, kModePreferences, 0);
        case TwEventNoMoreWork:
            return TwProjectOpJob(project_url, "nomorework");
        case TwEventAllowNewWork:
            return TwProjectOpJob(project_url, "allowmorework");
        case TwEventSuspendTask:
            return TwTaskOpJob(project_url, task, "suspend");
        case TwEventSuspendNetwork:
            return TwModeJob(TwModeKind::network, kModeNever, duration);
        case TwEventResumeNetwork:
            return TwModeJob(TwModeKind::network, kModePreferences, 0);
        default:
            return [](RPC_CLIENT&) {};
    }
}

TwRuleDispatch TwRuleDispatchOf(const TwRuleAction& action,
                                const std::vector<TwComputer>& computers) {
    const wxString event = TwRuleEventName(action.event);
    TwRuleDispatch dispatch;
    dispatch.rules_log = action.name + ": " + event + " - " + action.text;
    dispatch.notify = action.show == 1;
    dispatch.notify_title = "Quellmark rule: " + action.name;
    dispatch.notify_body = EscapeMarkup(dispatch.rules_log);
    if (action.event == TwEventRunProgram) {
        dispatch.runs_program = true;
        dispatch.program = ProgramToStart(action.program);
        return dispatch;
    }
    const TwPoller::Job job =
        TwRuleJob(action.event, action.snooze * 60.0, action.project, action.task);
    for (const TwComputer& computer : computers) {
        if (action.computer.empty() || computer.name == action.computer) {
            dispatch.command.jobs.push_back({computer.name, job});
        }
    }
    dispatch.command.summary = [name = action.name, event](int queued) {
        return TwCommandSummary{
            wxString::Format("rule \"%s\": %s on %d computer(s)", name, event, queued),
            "rule " + name + ": " + event};
    };
    return dispatch;
}
