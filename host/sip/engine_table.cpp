// The loadable engine's one export: its functions, by the names of the list.
#include "engine_functions.h"

#define ZOV_SIP_TABLE_VALUE(result, name, parameters, arguments, stopped) name,

extern "C" __attribute__((visibility("default"))) const EngineTable* zov_sip_engine_table(void) {
    // clang-format off
    static const EngineTable table{
        kEngineTableFingerprint,
        sizeof(EngineTable),
        sizeof(FinishedCall),
        ZOV_SIP_POLLS(ZOV_SIP_TABLE_VALUE)
        ZOV_SIP_ACTIONS(ZOV_SIP_TABLE_VALUE)
        zov_sip_stop,
        zov_sip_iterate,
    };
    // clang-format on
    return &table;
}
