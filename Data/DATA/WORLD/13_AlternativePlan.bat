// The plan the Axis staff drew up second: a hook through the south around Graufelden instead
// of the straight thrust in the centre. Panzer Regiment Hohenbruck heads its division's list:
// the computer decides for its units, and draws from one random sequence, in list order.
{
    .NAME		 "Alternative Plan"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "27 December 1944. Instead of striking the centre again, the Axis swings south: a panzer division hooks through Clairmaret-le-Bas and Nantreuil to come at Graufelden from behind, while grenadiers pin the British from the east. The skies are clear: the Axis airfield has readied transports, paratroopers and air-dropped supplies. Hold Graufelden and the road to Wildermoos."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/27 - 06:00"
    .END_GAME_DATE		 "1944/12/30 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 2
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 130000.0 10000.0 )
        .SIZE		 ( 110000.0 110000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Graufelden"		 80 40 30 Allies
        "Wildermoos"		 30 20 10 Allies
        "Geisenmoor"		 10 10 5 Allies
        "Nantreuil"		 10 10 5 Allies
        "Uhlenmarsch"		 10 10 5 Allies
        "Abbevaux"		 10 10 5 Allies
        "Rothmarsch"		 30 20 10 Axis
        "Kalkreith"		 10 10 5 Axis
        "Clairmaret-le-Bas"		 10 10 5 Axis
        "Zinnenbruck"		 10 10 5 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Graufelden"
            .PRODUCTION		 12000
            .COUNTRY		 GB
        }
        {
            .NAME		 "Rothmarsch"
            .PRODUCTION		 8000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 27
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 4500
        }
        .Axis
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 9
            .NUM_TRANSPORTERS		 24
            .NUM_PARATROOPERS		 2
            .BOMBS_CAPACITY		 72
            .SUPPLIES_CAPACITY		 9000
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 130000.0 10000.0 )
            ( 180000.0 10000.0 )
            ( 180000.0 120000.0 )
            ( 130000.0 120000.0 )
        )
        .Axis
        (
            ( 195000.0 10000.0 )
            ( 240000.0 10000.0 )
            ( 240000.0 120000.0 )
            ( 195000.0 120000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 180000.0 10000.0 )
            ( 188000.0 60000.0 )
            ( 182000.0 120000.0 )
        )
        (
            ( 195000.0 10000.0 )
            ( 190000.0 70000.0 )
            ( 195000.0 120000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 212000.0 30000.0 )
            .POS_END		 ( 176000.0 16000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 176000.0 16000.0 )
            .POS_END		 ( 170000.0 62000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "Holdenshire Regiment"
        "Marsden Borderers"
        "Panzer Regiment Durnholt"
        "Grenadier Regiment Graufelden"
    )
    
    .CITY_COUNTRIES
    (
        "Graufelden" GB
        "Wildermoos" GB
        "Geisenmoor" GB
        "Nantreuil" GB
        "Uhlenmarsch" GB
        "Abbevaux" GB
        "Vernelise" GB
        "Rothmarsch" GER
        "Kalkreith" GER
        "Clairmaret-le-Bas" GER
        "Zinnenbruck" GER
        "Kirchmarsch" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "94th Rifle Division"
            .SHORT		 "94 RD"
            .OFFICER		 "Major General Nigel Harcourt-Vale"
            .UNIT		 "Division_GB"
            .POS		 ( 167089.8 86035.2 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Holdenshire Regiment"
                    .SHORT		 "HR"
                    .OFFICER		 "Brigadier Hugh Wrenfield"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 170800.8 71972.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "1 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 171972.7 70214.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "2 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 171972.7 71972.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Holdenshire Regiment"
                            .SHORT		 "3 HR"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 171972.7 73730.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Holdenshire Regiment"
                            .SHORT		 "4 HR"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 169433.6 71972.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Westerleigh Yeomanry"
                    .SHORT		 "WY"
                    .OFFICER		 "Brigadier Rupert Harcourt-Vale"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 171972.7 97168.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Westerleigh Yeomanry"
                            .SHORT		 "1 WY"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 98339.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Westerleigh Yeomanry"
                            .SHORT		 "2 WY"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 172363.3 97753.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Westerleigh Yeomanry"
                            .SHORT		 "3 WY"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 170019.5 101660.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Westerleigh Yeomanry"
                            .SHORT		 "4 WY"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 162597.7 104785.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Marsden Borderers"
            .SHORT		 "MB"
            .OFFICER		 "Brigadier Rupert Thistlewood"
            .UNIT		 "Regiment_GB"
            .POS		 ( 163964.8 29980.5 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Rifle Battalion, Marsden Borderers"
                    .SHORT		 "1 MB"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 164941.4 28222.7 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Anti-Tank Battery, Marsden Borderers"
                    .SHORT		 "2 MB"
                    .UNIT		 "Batallion_Support_GB"
                    .POS		 ( 164941.4 29980.5 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Rifle Battalion, Marsden Borderers"
                    .SHORT		 "3 MB"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 164941.4 31738.3 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Panzer Division Birkenhalde"
            .SHORT		 "PzD Birk"
            .OFFICER		 "Generalmajor Konrad Quast"
            .UNIT		 "Division_GER"
            .POS		 ( 215918.0 39941.4 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Hohenbruck"
                    .SHORT		 "PzR Hohe"
                    .OFFICER		 "Oberst Siegbert Haberlein"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 213183.6 30957.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Hohenbruck"
                            .SHORT		 "I/PzRHohe"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 212011.7 33496.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Hohenbruck"
                            .SHORT		 "II/PzRHohe"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 212011.7 31933.6 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Hohenbruck"
                            .SHORT		 "III/PzRHohe"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 212011.7 30175.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Hohenbruck"
                            .SHORT		 "IV/PzRHohe"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 212011.7 28418.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Durnholt"
                    .SHORT		 "PzR Durn"
                    .OFFICER		 "Oberst Eberhard Eisenhardt"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 213183.6 48925.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Durnholt"
                            .SHORT		 "I/PzRDurn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 212011.7 50683.6 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 177000.0 18000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Durnholt"
                            .SHORT		 "II/PzRDurn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 212011.7 48925.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Durnholt"
                            .SHORT		 "III/PzRDurn"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 212011.7 47363.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Durnholt"
                            .SHORT		 "IV/PzRDurn"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 214550.8 48925.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Felsenried"
            .SHORT		 "GD Fels"
            .OFFICER		 "Generalmajor Reinhold Holzinger"
            .UNIT		 "Division_GER"
            .POS		 ( 216503.9 96582.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Graufelden"
                    .SHORT		 "GR Grau"
                    .OFFICER		 "Oberst Reinhold Talheim"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 210839.8 85644.5 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Graufelden"
                            .SHORT		 "I/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 210058.6 86621.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Graufelden"
                            .SHORT		 "II/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 210058.6 85058.6 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Artillery Battalion Graufelden"
                            .SHORT		 "III/GRGrau"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 210058.6 87597.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Pioneer Battalion Graufelden"
                            .SHORT		 "IV/GRGrau"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 210058.6 83300.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Fusilier Battalion Felsenried"
                    .SHORT		 "FusB Fels"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 213769.5 96582.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "Pioneer Battalion Felsenried"
                    .SHORT		 "PiB Fels"
                    .UNIT		 "Batallion_Engineer_GER"
                    .POS		 ( 213769.5 94824.2 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "Grenadier Regiment Rothmarsch"
                    .SHORT		 "GR Roth"
                    .OFFICER		 "Oberst Konrad Steinwall"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 216113.3 107910.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Rothmarsch"
                            .SHORT		 "I/GRRoth"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 214941.4 108886.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzerjaeger Battalion Rothmarsch"
                            .SHORT		 "II/GRRoth"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 214941.4 107128.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Artillery Battalion Rothmarsch"
                            .SHORT		 "III/GRRoth"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 216894.5 107519.5 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/28 - 12:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Kelvering Guards"
            .SHORT		 "KG"
            .OFFICER		 "Brigadier Hugh Holloway-Finch"
            .UNIT		 "Regiment_GB"
            .POS		 ( 138769.5 60058.6 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Armoured Squadron, Kelvering Guards"
                    .SHORT		 "1 KG"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 139941.4 58300.8 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Armoured Squadron, Kelvering Guards"
                    .SHORT		 "2 KG"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 139941.4 60058.6 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Motor Battalion, Kelvering Guards"
                    .SHORT		 "3 KG"
                    .UNIT		 "Batallion_MotoInfantry_GB"
                    .POS		 ( 139941.4 61621.1 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
