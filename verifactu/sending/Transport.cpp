/*
 * Posts one SOAP message with libcurl over HTTPS, presenting the company's PKCS#12 certificate and
 * collecting the body. Failures become Spanish text in Exchange.error rather than exceptions. Any
 * HTTP status counts as delivered.
 */
#include "Transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace velmora::verifactu::sending {

namespace {

// curl's write callback appends each chunk to the body. Returning the full count tells curl every
// byte was taken; any other value would abort the transfer.
size_t append(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Maps curl codes to user text and appends curl's own detail when its buffer is non-empty. Codes
// not listed, such as an abort from the progress callback, get the general message.
std::string reason(CURLcode code, const char* detail)
{
    std::string what;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        what = "No se pudo conectar con la Agencia Tributaria (sin red o servicio no disponible).";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        what = "La Agencia Tributaria no respondió a tiempo.";
        break;
    case CURLE_SSL_CERTPROBLEM:
        what = "No se pudo usar el certificado de la empresa: compruebe el fichero y su contraseña.";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        what = "El servidor no se identificó como la Agencia Tributaria (certificado del servidor no válido).";
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        what = "Se cortó la comunicación con la Agencia Tributaria antes de recibir su respuesta.";
        break;
    default:
        what = "Falló la comunicación con la Agencia Tributaria.";
    }
    if (detail && *detail)
        what += std::string(" (") + detail + ")";
    return what;
}

// A nonzero return makes curl abort the transfer, so setting the flag stops a message that is
// under way.
int progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

Exchange post(const Endpoint& endpoint, const std::string& message)
{
    // call_once runs the global init once per process, even when several threads post.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Exchange result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "No se pudo preparar la comunicación con la Agencia Tributaria.";
        return result;
    }
    // The header list must outlive curl_easy_perform; the unique_ptr frees it when the function
    // returns.
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=UTF-8");
    headers = curl_slist_append(headers, "SOAPAction: \"\"");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    // The buffer starts empty, so reason adds no detail when curl wrote none.
    char detail[CURL_ERROR_SIZE] = {0};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, endpoint.url.c_str());
    // Only https URLs are accepted, so an address from the environment must be https too.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps a pointer to the data rather than a copy, so the message must stay alive through
    // the perform.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, message.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_SSLCERT, endpoint.certificate.c_str());
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, endpoint.password.c_str());
    if (!endpoint.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, endpoint.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // This sets TLS 1.2 as the lowest version curl will negotiate.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, endpoint.timeoutSeconds);
    // NOSIGNAL stops curl from using signals for its timeouts, which is needed when posting from
    // threads other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    // Setting NOPROGRESS to 0 is required before curl calls the transfer callback; the callback is
    // only installed when there is a flag to watch.
    if (endpoint.cancel) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, endpoint.cancel);
    }

    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.error = reason(code, detail);
        return result;
    }
    // A 500 with a SOAP fault still counts as delivered; the caller reads the status and body.
    result.delivered = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    return result;
}

}  // namespace velmora::verifactu::sending
