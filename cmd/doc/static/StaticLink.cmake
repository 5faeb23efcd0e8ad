# doc_static_link(TARGET LIB): links the program TARGET statically against LIB
# and everything LIB depends on, when that can be done (no sanitizer, and a
# static archive of every third-party library in the closure). Sets
# DOC_STATIC_LINKED in the caller's scope to TRUE when it did, FALSE when the
# caller is to link as usual.
#
# Why: doc runs for a few milliseconds, and loading and relocating the shared
# libraries it would otherwise use ({fmt}, ICU, libstdc++) takes a large
# part of that. The {fmt} library has no static archive in the distribution,
# so its compiled part is built from its headers (fmt_impl.cc).

# Static archives standing for the imported libraries of the closure.
find_library(DOC_STATIC_ICUUC NAMES libicuuc.a)
find_library(DOC_STATIC_ICUDATA NAMES libicudata.a)
find_library(DOC_STATIC_CRYPTO NAMES libcrypto.a)

# In _doc_static_closure: appends the archives that the named cache
# variables hold to archives, or clears good when one was not found.
macro(_doc_static_archives)
  foreach(var ${ARGN})
    if(${var})
      list(APPEND archives ${${var}})
    else()
      set(good FALSE)
    endif()
  endforeach()
endmacro()

# Collects into the variable named by out the archives for target t and its
# dependencies; sets ok to FALSE on anything it cannot link statically.
function(_doc_static_closure t out ok seen)
  set(archives ${${out}})
  set(good ${${ok}})
  set(visited ${${seen}})
  if(t IN_LIST visited)
    return()
  endif()
  list(APPEND visited ${t})
  if(t STREQUAL "fmt::fmt")
    # Built from its headers, see fmt_impl.cc.
  elseif(t STREQUAL "PkgConfig::ICU")
    _doc_static_archives(DOC_STATIC_ICUUC DOC_STATIC_ICUDATA)
  elseif(t STREQUAL "OpenSSL::Crypto")
    _doc_static_archives(DOC_STATIC_CRYPTO)
  elseif(t STREQUAL "Threads::Threads")
    # -pthread is on the link line anyway.
  elseif(TARGET ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported AND type STREQUAL "INTERFACE_LIBRARY")
      # Header-only (nlohmann_json): nothing to link.
    elseif(imported OR NOT type STREQUAL "STATIC_LIBRARY")
      set(good FALSE)
    else()
      list(APPEND archives $<TARGET_FILE:${t}>)
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      if(deps)
        foreach(dep IN LISTS deps)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
          _doc_static_closure(${dep} archives good visited)
        endforeach()
      endif()
    endif()
  else()
    set(good FALSE)
  endif()
  set(${out} ${archives} PARENT_SCOPE)
  set(${ok} ${good} PARENT_SCOPE)
  set(${seen} ${visited} PARENT_SCOPE)
endfunction()

function(doc_static_link target lib)
  set(DOC_STATIC_LINKED FALSE PARENT_SCOPE)
  string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" "-fsanitize" sanitized)
  if(NOT DOC_STATIC OR SANITIZE OR FUZZ OR NOT sanitized EQUAL -1)
    return()
  endif()
  set(archives "")
  set(ok TRUE)
  set(seen "")
  _doc_static_closure(${lib} archives ok seen)
  if(NOT ok)
    message(STATUS "doc: a dependency has no static archive; linking doc dynamically")
    return()
  endif()
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fmt_impl.cc)
  # The archives are named by path, so the target-level order comes from lib.
  add_dependencies(${target} ${lib})
  target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
  target_link_libraries(${target} PRIVATE -Wl,--start-group ${archives} -Wl,--end-group)
  set(DOC_STATIC_LINKED TRUE PARENT_SCOPE)
endfunction()
