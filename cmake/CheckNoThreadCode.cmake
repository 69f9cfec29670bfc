# Fails when LIBRARY holds the threads' hand-over code; run by NM after the
# link of a plug-in (see wc_plugin_without_thread_code in Wipecrafter.cmake).
execute_process(COMMAND ${NM} -C ${LIBRARY} OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]*(syncQueue|closeQueue|watchApplication|TThread::)[^\n]*" found "${symbols}")
if(found)
    list(JOIN found "\n" lines)
    message(FATAL_ERROR "${LIBRARY} carries its own copy of the threads' hand-over "
                        "(a plug-in links wc_platform_files, not wc_platform_core):\n${lines}")
endif()
