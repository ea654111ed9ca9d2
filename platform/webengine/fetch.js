(() => {
    const ownFetch = window.fetch.bind(window);
    const internal = new URL(document.baseURI).protocol;
    window.fetch = (resource, options) => {
        const url = new URL(resource instanceof Request ? resource.url : String(resource), document.baseURI);
        if (url.protocol !== internal) return ownFetch(resource, options);
        return new Promise((resolve, reject) => {
            const request = new XMLHttpRequest();
            request.open("GET", url.href);
            request.responseType = "arraybuffer";
            request.onload = () => {
                if (!request.response || request.response.byteLength === 0)
                    return reject(new TypeError("Failed to fetch " + url.href));
                resolve(new Response(request.response, { status: request.status || 200,
                    headers: { "Content-Type": request.getResponseHeader("Content-Type") || "" } }));
            };
            request.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
            request.send();
        });
    };
})();
