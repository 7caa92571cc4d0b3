// The chart page's functions: the calls of the statistics window's chart objects, whose
// records use the option and data names of the 1.x chart API, drawn with Chart.js 4.
// Every function answers true, or false (with a console line) for an unknown chart or bad
// arguments; none throws.
(function () {
    'use strict';

    const charts = {};

    function warn(text) {
        console.warn('cw: ' + text);
        return false;
    }

    // The records send booleans as the texts "true" and "false".
    function bool(value, fallback) {
        if (value === 'true' || value === true) return true;
        if (value === 'false' || value === false) return false;
        return fallback;
    }

    function num(value, fallback) {
        return (typeof value === 'number' && isFinite(value)) ? value : fallback;
    }

    function has(object, key) {
        return Object.prototype.hasOwnProperty.call(object, key);
    }

    function parseJSON(text, kind) {
        if (typeof text !== 'string') throw new TypeError(kind + ' is not JSON text');
        return JSON.parse(text);
    }

    function isName(name) {
        return typeof name === 'string' && name.length > 0;
    }

    function isIndex(value) {
        return Number.isInteger(value) && value >= 0;
    }

    // Only "<%=value%>" and "<%=label%>" of the 1.x micro-templates are filled in; nothing is evaluated.
    function template(text, label, value) {
        return String(text).split('<%=value%>').join(String(value)).split('<%=label%>').join(String(label));
    }

    function font(family, size, style) {
        const result = {};
        if (typeof family === 'string') result.family = family;
        if (typeof size === 'number') result.size = size;
        if (typeof style === 'string') {
            if (/bold/i.test(style)) result.weight = 'bold';
            if (/italic|oblique/i.test(style)) result.style = 'italic';
        }
        return result;
    }

    // The names of the records' options: each is drawn by the mapping below or deliberately ignored.
    const mappedOptions = [
        'animation', 'animationSteps', 'animationEasing', 'showScale', 'scaleOverride', 'scaleSteps',
        'scaleStepWidth', 'scaleStartValue', 'scaleLineColor', 'scaleLineWidth', 'scaleShowLabels', 'scaleLabel',
        'scaleIntegersOnly', 'scaleBeginAtZero', 'scaleFontFamily', 'scaleFontSize', 'scaleFontStyle',
        'scaleFontColor', 'showTooltips', 'tooltipEvents', 'tooltipFillColor', 'tooltipFontFamily',
        'tooltipFontSize', 'tooltipFontStyle', 'tooltipFontColor', 'tooltipTitleFontFamily', 'tooltipTitleFontSize',
        'tooltipTitleFontStyle', 'tooltipTitleFontColor', 'tooltipYPadding', 'tooltipXPadding', 'tooltipCaretSize',
        'tooltipCornerRadius', 'tooltipXOffset', 'tooltipTemplate', 'multiTooltipTemplate',
        'scaleShowGridLines', 'scaleGridLineColor', 'scaleGridLineWidth', 'scaleShowHorizontalLines',
        'scaleShowVerticalLines', 'bezierCurve', 'bezierCurveTension', 'pointDot', 'pointDotRadius',
        'pointDotStrokeWidth', 'pointHitDetectionRadius', 'datasetStroke', 'datasetStrokeWidth', 'datasetFill',
        'barShowStroke', 'barStrokeWidth', 'barValueSpacing', 'barDatasetSpacing', 'scaleShowLine',
        'angleShowLineOut', 'angleLineColor', 'angleLineWidth', 'pointLabelFontFamily', 'pointLabelFontStyle',
        'pointLabelFontSize', 'pointLabelFontColor', 'scaleShowLabelBackdrop', 'scaleBackdropColor',
        'scaleBackdropPaddingY', 'scaleBackdropPaddingX', 'segmentShowStroke', 'segmentStrokeColor',
        'segmentStrokeWidth', 'percentageInnerCutout', 'animateRotate', 'animateScale', 'legendTemplate'];
    // Kept for the records' sake, with nothing to draw: the canvas keeps its fixed size.
    const ignoredOptions = ['responsive', 'maintainAspectRatio', 'customTooltips'];

    function cartesianScale(o, axis) {
        const grid = {
            display: bool(o.scaleShowGridLines, true) &&
                bool(axis === 'x' ? o.scaleShowVerticalLines : o.scaleShowHorizontalLines, true),
            color: typeof o.scaleGridLineColor === 'string' ? o.scaleGridLineColor : 'rgba(0,0,0,0.05)',
            lineWidth: num(o.scaleGridLineWidth, 1),
        };
        const scale = {
            display: bool(o.showScale, true),
            grid: grid,
            border: {
                color: typeof o.scaleLineColor === 'string' ? o.scaleLineColor : 'rgba(0,0,0,0.1)',
                width: num(o.scaleLineWidth, 1),
            },
            ticks: {
                display: bool(o.scaleShowLabels, true),
                font: font(o.scaleFontFamily, o.scaleFontSize, o.scaleFontStyle),
                color: typeof o.scaleFontColor === 'string' ? o.scaleFontColor : '#666',
            },
        };
        if (axis === 'y') {
            scale.beginAtZero = bool(o.scaleBeginAtZero, false);
            if (bool(o.scaleIntegersOnly, true)) scale.ticks.precision = 0;
            if (typeof o.scaleLabel === 'string') {
                const label = o.scaleLabel;
                scale.ticks.callback = function (value) { return template(label, '', value); };
            }
            const start = num(o.scaleStartValue, 0);
            const steps = num(o.scaleSteps, 0);
            const width = num(o.scaleStepWidth, 0);
            if (bool(o.scaleOverride, false)) {
                scale.min = start;
                scale.max = start + steps * width;
                if (width > 0) scale.ticks.stepSize = width;
            } else if (steps > 0 && width > 0) {
                // Without the override the steps are the least the scale shows (1.x ignored them):
                // the data widen it, and a flat line does not sit on a scale of 0 to 1.
                scale.suggestedMin = start;
                scale.suggestedMax = start + steps * width;
            }
        }
        return scale;
    }

    function radialScale(o, kind) {
        const scale = {
            display: bool(o.showScale, true),
            beginAtZero: bool(o.scaleBeginAtZero, true),
            grid: {
                display: bool(o.scaleShowLine, true),
                color: typeof o.scaleLineColor === 'string' ? o.scaleLineColor : 'rgba(0,0,0,0.1)',
                lineWidth: num(o.scaleLineWidth, 1),
            },
            ticks: {
                display: bool(o.scaleShowLabels, kind !== 'radar'),
                font: font(o.scaleFontFamily, o.scaleFontSize, o.scaleFontStyle),
                color: typeof o.scaleFontColor === 'string' ? o.scaleFontColor : '#666',
                showLabelBackdrop: bool(o.scaleShowLabelBackdrop, true),
                backdropColor: typeof o.scaleBackdropColor === 'string' ? o.scaleBackdropColor : 'rgba(255,255,255,0.75)',
                backdropPadding: {y: num(o.scaleBackdropPaddingY, 2), x: num(o.scaleBackdropPaddingX, 2)},
            },
        };
        if (bool(o.scaleIntegersOnly, true)) scale.ticks.precision = 0;
        if (kind === 'radar') {
            scale.angleLines = {
                display: bool(o.angleShowLineOut, true),
                color: typeof o.angleLineColor === 'string' ? o.angleLineColor : 'rgba(0,0,0,0.1)',
                lineWidth: num(o.angleLineWidth, 1),
            };
            scale.pointLabels = {
                font: font(o.pointLabelFontFamily, num(o.pointLabelFontSize, 10), o.pointLabelFontStyle),
                color: typeof o.pointLabelFontColor === 'string' ? o.pointLabelFontColor : '#666',
            };
        }
        return scale;
    }

    // The records' options as Chart.js 4 options, with the 1.x defaults 4.x does not share.
    function chartOptions(o, kind) {
        const animated = bool(o.animation, true);
        const options = {
            responsive: false,
            maintainAspectRatio: false,
            animation: animated ? {
                duration: num(o.animationSteps, 60) * 1000 / 60,
                easing: typeof o.animationEasing === 'string' ? o.animationEasing : 'easeOutQuart',
            } : false,
            plugins: {
                legend: legendOptions(o, kind),
                tooltip: tooltipOptions(o),
            },
            elements: {},
        };
        if (Array.isArray(o.tooltipEvents)) options.events = o.tooltipEvents.filter(e => typeof e === 'string');

        if (kind === 'line' || kind === 'radar') {
            const curved = bool(o.bezierCurve, true);
            options.elements.line = {
                tension: curved ? num(o.bezierCurveTension, 0.4) : 0,
                borderWidth: bool(o.datasetStroke, true) ? num(o.datasetStrokeWidth, 2) : 0,
                fill: bool(o.datasetFill, true),
            };
            options.elements.point = {
                radius: bool(o.pointDot, true) ? num(o.pointDotRadius, 4) : 0,
                borderWidth: num(o.pointDotStrokeWidth, 1),
                hitRadius: num(o.pointHitDetectionRadius, 20),
            };
        }
        if (kind === 'bar') {
            options.elements.bar = {borderWidth: bool(o.barShowStroke, true) ? num(o.barStrokeWidth, 2) : 0};
            // 1.x spaces bars in pixels; 4.x in fractions of the category: an approximation.
            options.categoryPercentage = Math.max(0.1, 1 - num(o.barValueSpacing, 5) / 50);
            options.barPercentage = Math.max(0.1, 1 - num(o.barDatasetSpacing, 1) / 25);
        }
        if (kind === 'line' || kind === 'bar') {
            options.scales = {x: cartesianScale(o, 'x'), y: cartesianScale(o, 'y')};
            if (kind === 'bar') options.scales.y.beginAtZero = bool(o.scaleBeginAtZero, true);
            // Points sit in the middle of their place on the axis, so the first is not lost against
            // the scale's line.
            if (kind === 'line') options.scales.x.offset = true;
        }
        if (kind === 'radar' || kind === 'polarArea') options.scales = {r: radialScale(o, kind)};
        if (kind === 'polarArea' || kind === 'pie' || kind === 'doughnut') {
            options.elements.arc = {
                borderWidth: bool(o.segmentShowStroke, true) ? num(o.segmentStrokeWidth, 2) : 0,
                borderColor: typeof o.segmentStrokeColor === 'string' ? o.segmentStrokeColor : '#fff',
            };
            if (animated) {
                options.animation.animateRotate = bool(o.animateRotate, true);
                options.animation.animateScale = bool(o.animateScale, kind === 'polarArea');
            }
        }
        if (kind === 'pie' || kind === 'doughnut')
            options.cutout = num(o.percentageInnerCutout, kind === 'doughnut' ? 50 : 0) + '%';
        return options;
    }

    // A legend only when the records ask for one: each entry is the template with "<%=label%>" the
    // data set's (or segment's) label; lines show as short lines in their colour.
    function legendOptions(o, kind) {
        if (typeof o.legendTemplate !== 'string') return {display: false};
        const text = o.legendTemplate;
        const lines = kind === 'line' || kind === 'radar';
        return {
            display: true,
            position: 'top',
            labels: {
                usePointStyle: lines,
                pointStyle: lines ? 'line' : undefined,
                generateLabels: function (chart) {
                    const own = Chart.overrides[kind] && Chart.overrides[kind].plugins &&
                        Chart.overrides[kind].plugins.legend && Chart.overrides[kind].plugins.legend.labels &&
                        Chart.overrides[kind].plugins.legend.labels.generateLabels;
                    const items = (own || Chart.defaults.plugins.legend.labels.generateLabels)(chart);
                    items.forEach(item => { item.text = template(text, item.text, ''); });
                    return items;
                },
            },
        };
    }

    function tooltipOptions(o) {
        const tooltip = {
            enabled: bool(o.showTooltips, true),
            backgroundColor: typeof o.tooltipFillColor === 'string' ? o.tooltipFillColor : 'rgba(0,0,0,0.8)',
            bodyFont: font(o.tooltipFontFamily, o.tooltipFontSize, o.tooltipFontStyle),
            bodyColor: typeof o.tooltipFontColor === 'string' ? o.tooltipFontColor : '#fff',
            titleFont: font(o.tooltipTitleFontFamily, o.tooltipTitleFontSize, o.tooltipTitleFontStyle),
            titleColor: typeof o.tooltipTitleFontColor === 'string' ? o.tooltipTitleFontColor : '#fff',
            padding: {x: num(o.tooltipXPadding, 6), y: num(o.tooltipYPadding, 6)},
            caretSize: num(o.tooltipCaretSize, 8),
            cornerRadius: num(o.tooltipCornerRadius, 6),
            caretPadding: num(o.tooltipXOffset, 10),
        };
        const single = typeof o.tooltipTemplate === 'string' ? o.tooltipTemplate : null;
        const multi = typeof o.multiTooltipTemplate === 'string' ? o.multiTooltipTemplate : null;
        if (single || multi) {
            tooltip.callbacks = {
                label: function (item) {
                    const several = item.chart.data.datasets.length > 1;
                    const text = (several && multi) ? multi : (single || multi);
                    return template(text, item.label, item.formattedValue);
                },
            };
        }
        return tooltip;
    }

    function numbers(values) {
        if (!Array.isArray(values)) return [];
        return values.map(v => (typeof v === 'number' ? v : null));
    }

    function colour(value) {
        return typeof value === 'string' ? value : undefined;
    }

    function labelledData(data, kind) {
        if (data === null || typeof data !== 'object') throw new TypeError('data is not an object');
        const labels = Array.isArray(data.labels) ? data.labels.map(String) : [];
        const sets = Array.isArray(data.datasets) ? data.datasets : [];
        return {
            labels: labels,
            datasets: sets.map(function (set) {
                const mapped = {
                    label: typeof set.label === 'string' ? set.label : '',
                    data: numbers(set.data),
                    backgroundColor: colour(set.fillColor),
                    borderColor: colour(set.strokeColor),
                };
                if (kind === 'bar') {
                    mapped.hoverBackgroundColor = colour(set.highlightFill);
                    mapped.hoverBorderColor = colour(set.highlightStroke);
                } else {
                    mapped.pointBackgroundColor = colour(set.pointColor);
                    mapped.pointBorderColor = colour(set.pointStrokeColor);
                    mapped.pointHoverBackgroundColor = colour(set.pointHighlightFill);
                    mapped.pointHoverBorderColor = colour(set.pointHighlightStroke);
                }
                Object.keys(mapped).forEach(k => mapped[k] === undefined && delete mapped[k]);
                return mapped;
            }),
        };
    }

    function segmentData(segments) {
        if (!Array.isArray(segments)) throw new TypeError('segments are not an array');
        const data = {labels: [], datasets: [{data: [], backgroundColor: [], hoverBackgroundColor: []}]};
        segments.forEach(segment => insertSegment(data, segment, data.labels.length));
        return data;
    }

    function insertSegment(data, segment, index) {
        if (segment === null || typeof segment !== 'object') throw new TypeError('segment is not an object');
        const set = data.datasets[0];
        data.labels.splice(index, 0, typeof segment.label === 'string' ? segment.label : '');
        set.data.splice(index, 0, typeof segment.value === 'number' ? segment.value : 0);
        set.backgroundColor.splice(index, 0, colour(segment.color) || 'rgba(0,0,0,0.1)');
        set.hoverBackgroundColor.splice(index, 0, colour(segment.highlight) || colour(segment.color) || 'rgba(0,0,0,0.1)');
    }

    // Live updates are drawn at once; only options that ask for animation animate them too.
    function makeChart(kind, name, width, height, data, options, animateUpdates) {
        if (!isName(name)) return warn('a chart needs a name');
        if (!isIndex(width) || !isIndex(height)) return warn('bad size for ' + name);
        if (has(charts, name)) deleteChart(name);
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        canvas.style.width = width + 'px';
        canvas.style.height = height + 'px';
        canvas.dataset.chart = name;
        document.getElementById('charts').appendChild(canvas);
        try {
            const chart = new Chart(canvas.getContext('2d'), {type: kind, data: data, options: options});
            charts[name] = {chart: chart, canvas: canvas, kind: kind, animateUpdates: animateUpdates};
            return true;
        } catch (e) {
            canvas.remove();
            return warn(name + ': ' + e);
        }
    }

    function addLabelled(kind) {
        return function (name, width, height, dataJSON, optionsJSON) {
            try {
                const o = parseJSON(optionsJSON, 'options') || {};
                return makeChart(kind, name, width, height, labelledData(parseJSON(dataJSON, 'data'), kind),
                                 chartOptions(o, kind), bool(o.animation, false));
            } catch (e) {
                return warn(kind + ' chart ' + name + ': ' + e);
            }
        };
    }

    function addSegmented(kind) {
        return function (name, width, height, segmentsJSON, optionsJSON) {
            try {
                const o = parseJSON(optionsJSON, 'options') || {};
                return makeChart(kind, name, width, height, segmentData(parseJSON(segmentsJSON, 'segments')),
                                 chartOptions(o, kind), bool(o.animation, false));
            } catch (e) {
                return warn(kind + ' chart ' + name + ': ' + e);
            }
        };
    }

    function find(name, kinds) {
        if (!isName(name) || !has(charts, name)) {
            warn('no chart ' + name);
            return null;
        }
        const entry = charts[name];
        if (kinds && kinds.indexOf(entry.kind) < 0) {
            warn(name + ' is a ' + entry.kind + ' chart');
            return null;
        }
        return entry;
    }

    function redraw(entry) {
        entry.chart.update(entry.animateUpdates ? undefined : 'none');
    }

    function guarded(body) {
        return function () {
            try {
                return body.apply(null, arguments) === true;
            } catch (e) {
                return warn(e);
            }
        };
    }

    const labelledKinds = ['line', 'bar', 'radar'];
    const segmentKinds = ['polarArea', 'pie', 'doughnut'];

    function setLabelledValue(kinds) {
        return guarded(function (name, setIndex, valueIndex, value) {
            const entry = find(name, kinds);
            if (!entry) return false;
            const sets = entry.chart.data.datasets;
            if (!isIndex(setIndex) || setIndex >= sets.length) return warn(name + ': no data set ' + setIndex);
            const data = sets[setIndex].data;
            if (!isIndex(valueIndex) || valueIndex > data.length) return warn(name + ': no value ' + valueIndex);
            if (typeof value !== 'number') return warn(name + ': not a number');
            data[valueIndex] = value;
            redraw(entry);
            return true;
        });
    }

    function deleteChart(name) {
        const entry = find(name);
        if (!entry) return false;
        entry.chart.destroy();
        entry.canvas.remove();
        delete charts[name];
        return true;
    }

    const functions = {
        addLineChart: addLabelled('line'),
        addBarChart: addLabelled('bar'),
        addRadarChart: addLabelled('radar'),
        addPolarAreaChart: addSegmented('polarArea'),
        addPieChart: addSegmented('pie'),
        addDoughnutChart: addSegmented('doughnut'),
        updateChart: guarded(function (name) {
            const entry = find(name);
            if (!entry) return false;
            redraw(entry);
            return true;
        }),
        deleteChart: guarded(deleteChart),
        setPointValue: setLabelledValue(['line', 'radar']),
        setBarValue: setLabelledValue(['bar']),
        addPointData: guarded(function (name, valuesJSON, label) {
            const entry = find(name, labelledKinds);
            if (!entry) return false;
            const values = parseJSON(valuesJSON, 'values');
            if (!Array.isArray(values)) return warn(name + ': values are not an array');
            const data = entry.chart.data;
            data.labels.push(label === undefined || label === null ? '' : String(label));
            data.datasets.forEach((set, i) => set.data.push(typeof values[i] === 'number' ? values[i] : null));
            redraw(entry);
            return true;
        }),
        removePointData: guarded(function (name) {
            const entry = find(name, labelledKinds);
            if (!entry) return false;
            const data = entry.chart.data;
            data.labels.shift();
            data.datasets.forEach(set => set.data.shift());
            redraw(entry);
            return true;
        }),
        setSegmentValue: guarded(function (name, index, value) {
            const entry = find(name, segmentKinds);
            if (!entry) return false;
            const data = entry.chart.data.datasets[0].data;
            if (!isIndex(index) || index >= data.length) return warn(name + ': no segment ' + index);
            if (typeof value !== 'number') return warn(name + ': not a number');
            data[index] = value;
            redraw(entry);
            return true;
        }),
        addSegmentData: guarded(function (name, segmentJSON, index) {
            const entry = find(name, segmentKinds);
            if (!entry) return false;
            const data = entry.chart.data;
            const at = (index === null || index === undefined) ? data.labels.length : index;
            if (!isIndex(at) || at > data.labels.length) return warn(name + ': no place ' + index);
            insertSegment(data, parseJSON(segmentJSON, 'segment'), at);
            redraw(entry);
            return true;
        }),
        removeSegmentData: guarded(function (name, index) {
            const entry = find(name, segmentKinds);
            if (!entry) return false;
            const data = entry.chart.data;
            const at = (index === null || index === undefined) ? data.labels.length - 1 : index;
            if (!isIndex(at) || at >= data.labels.length) return warn(name + ': no segment ' + index);
            data.labels.splice(at, 1);
            const set = data.datasets[0];
            [set.data, set.backgroundColor, set.hoverBackgroundColor].forEach(list => list.splice(at, 1));
            redraw(entry);
            return true;
        }),
    };

    function plain(value) {
        return JSON.parse(JSON.stringify(value === undefined ? null : value));
    }

    // How many pixels of the chart's canvas are not transparent.
    function drawnPixels(canvas) {
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 3; i < pixels.length; i += 4)
            if (pixels[i] !== 0) ++count;
        return count;
    }

    // For the tests: what the chart holds and how Chart.js resolved its options; null for an unknown chart.
    function chartState(name) {
        if (!isName(name) || !has(charts, name)) return null;
        const entry = charts[name];
        const chart = entry.chart;
        const resolved = chart.options;
        const state = {
            kind: entry.kind,
            width: entry.canvas.width,
            height: entry.canvas.height,
            labels: plain(chart.data.labels),
            datasets: plain(chart.data.datasets),
            options: plain(chart.config.options),
            resolved: {
                legend: resolved.plugins.legend.display,
                tooltip: resolved.plugins.tooltip.enabled,
                animation: resolved.animation === false ? false : plain({duration: resolved.animation.duration,
                                                                         easing: resolved.animation.easing}),
                pointRadius: resolved.elements.point.radius,
                lineTension: resolved.elements.line.tension,
                lineWidth: resolved.elements.line.borderWidth,
                arcBorderWidth: resolved.elements.arc.borderWidth,
            },
            drawnPixels: drawnPixels(entry.canvas),
            animating: Chart.animator.running(chart),
        };
        if (resolved.scales && resolved.scales.y) {
            state.resolved.gridColor = resolved.scales.y.grid.color;
            state.resolved.yMin = chart.scales.y.min;
            state.resolved.yMax = chart.scales.y.max;
            state.resolved.yTicks = chart.scales.y.ticks.map(tick => String(tick.label));
        }
        if (resolved.scales && resolved.scales.x && chart.scales.x)
            state.resolved.xTicks = chart.scales.x.ticks.map(tick => String(tick.label));
        state.resolved.legendTexts = chart.legend && chart.legend.legendItems
            ? chart.legend.legendItems.map(item => String(item.text)) : [];
        if (entry.kind === 'pie' || entry.kind === 'doughnut') state.resolved.cutout = resolved.cutout;
        return state;
    }

    Object.keys(functions).forEach(name => { window[name] = functions[name]; });
    window.chartState = chartState;
    window.chartOptionNames = function () {
        return {mapped: mappedOptions.slice(), ignored: ignoredOptions.slice()};
    };

    // The program's one way in: a function of the list above with its arguments, both as data.
    window.cwCall = function (name, args) {
        const table = name === 'chartState' || name === 'chartOptionNames'
            ? {chartState: chartState, chartOptionNames: window.chartOptionNames} : functions;
        if (typeof name !== 'string' || !has(table, name)) return warn('no function ' + name);
        if (!Array.isArray(args)) return warn(name + ': arguments are not a list');
        try {
            return table[name].apply(null, args);
        } catch (e) {
            return warn(name + ': ' + e);
        }
    };
})();
