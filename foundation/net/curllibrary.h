#pragma once

#include <curl/curl.h>

// libcurl, loaded the first time a transfer needs it instead of with the program: with it come
// some twenty libraries (GnuTLS, LDAP, Kerberos, SSH, HTTP/2) and their set-up, which a start to
// the login window never uses. The functions keep libcurl's own types; the program calls them
// through libcurl().
struct CurlLibrary
{
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The library's functions; the first call loads it and runs its global set-up (once per process,
// safe from any thread). Throws std::runtime_error when the library or one of its functions
// cannot be found.
const CurlLibrary &libcurl();
